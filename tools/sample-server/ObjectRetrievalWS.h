#pragma once
// "/IntegrationAPI/ObjectRetrievalWS": object details read from the object store.
#include "SoapServices.h"

SoapService objectRetrievalService();
