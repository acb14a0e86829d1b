#pragma once
// The product search's one setting: how many results a search result list shows at most (a
// list holding that many is shown as "50+").
class goxProductSearch {
public:
    static unsigned getSearchMax();
};
