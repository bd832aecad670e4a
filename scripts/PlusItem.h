#pragma once
// PlusItem: the notice of a picked material box: fades in, stays a while,
// fades out and goes.
#include <string>

#include "platform/scene/script.h"

namespace game {

class PlusItem : public plat::Script {
public:
    PlusItem();
    void ready() override { start(); }
    void start();
    void on_all_completed();

    std::string type;
    int lot = 0;
    int numb = 0;
    bool step = true;
};

}  // namespace game
