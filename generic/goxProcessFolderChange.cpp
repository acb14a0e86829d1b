/*
 * Creates the one shared subject on first use and returns its address.
 */
#include "goxProcessFolderChange.h"

goxProcessFolderChange* goxProcessFolderChange::it()
{
    static goxProcessFolderChange instance;
    return &instance;
}
