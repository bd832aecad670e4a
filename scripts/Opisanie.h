#pragma once
// Opisanie: the description panel of a workshop list. It shows one entry at
// a time (`to`): its description text, up to two value rows (the value now
// and, in lime, after the next upgrade) and up to five price rows (red where
// the player lacks the amount), and carries the action button whose press
// buys, upgrades, crafts or equips (`BuyAccess`).
//
// Units: Opisanie.cpp (showing and closing, the rows), Opisanie_buy.cpp (the
// action). The rules of prices and values are in shop_catalog.
#include <array>
#include <string>

#include "platform/scene/script.h"

namespace game {

class Global;

class Opisanie : public plat::Script {
public:
    Opisanie();
    void ready() override;
    // Every frame: the price rows follow the stock of the moment, wherever it
    // changed (a craft in the other list, the box market, the rating gift).
    void process(double real_dt) override;

    void toshow(const std::string& tofunc);            // an upgrade kind or "Chip"; the same again closes
    void toshowCR(const std::string& tofunc, bool buy);  // a craft kind and its bought flag
    void sprice();  // amounts of `to` and the price rows
    void stext();   // `text` and the value rows of `to`
    void setH(double Delt1 = 0, double Delt2 = 0, double DeltCD = 0, double DeltCD2 = 0, bool protez = false);
    void BuyAccess();

    std::string to, text;
    double Qmetal = 0, Qplastic = 0, Qrubber = 0, Qgold = 0, Qcoin = 0;

private:
    Global& G() const;
    void close();
    void show_text();
    void set_action(const char* key);
    bool action_is(const char* key) const;
    // The price rows of the amounts, plain or red against the stock now.
    void price_rows();
    void show_what_the_button_does();
    std::array<double, 5> stock() const;
    std::array<double, 5> priced_against_{};  // the stock the rows were coloured for
};

}  // namespace game
