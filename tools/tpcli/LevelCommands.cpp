// level, private-max, private and amount: the boot tables and the amount display.
#include <iostream>
#include <memory>

#include "CliSupport.h"
#include "Commands.h"
#include "levels/CheckRoomInfo.h"
#include "levels/PrivateRoomInfo.h"
#include "profile/AmountText.h"

namespace tp::cli {

namespace {

void AddLevel(CLI::App& app) {
    // Held as text, not as a number, so that ParseNumberArg decides what counts as valid. The
    // shared_ptr keeps the string alive from registration until the callback runs.
    auto balance = std::make_shared<std::string>();
    auto* cmd = app.add_subcommand(
        "level",
        "Public level for a balance: prints RoomType BootAmount MaxBootDouble BootLimit, "
        "or none below 500");
    cmd->add_option("BALANCE", *balance, "chips, 0 or more")->required();
    cmd->callback([balance] {
        const double v = ParseNumberArg("BALANCE", *balance, true);
        // The narrowing cannot overflow, because ParseNumberArg has already refused anything
        // beyond FLT_MAX.
        const auto* level = LevelForBalance(static_cast<float>(v));
        // Having no level is an ordinary answer here, printed as "none" and not thrown as an
        // error. AddPrivate treats its null result the other way.
        if (!level) {
            std::cout << "none\n";
            return;
        }
        // NumberText keeps large amounts out of exponent form, so the line stays four plain fields
        // separated by spaces.
        std::cout << level->RoomType << " " << NumberText(level->BootAmount) << " "
                  << NumberText(level->MaxBootDouble) << " " << NumberText(level->BootLimit)
                  << "\n";
    });
}

void AddPrivateMax(CLI::App& app) {
    auto balance = std::make_shared<std::string>();
    auto* cmd =
        app.add_subcommand("private-max", "Highest private-table slider position for a balance");
    cmd->add_option("BALANCE", *balance, "chips, 0 or more")->required();
    cmd->callback([balance] {
        // The true argument refuses a negative balance before the lookup.
        const double v = ParseNumberArg("BALANCE", *balance, true);
        std::cout << HighestPrivatePosition(static_cast<float>(v)) << "\n";
    });
}

void AddPrivate(CLI::App& app) {
    auto position = std::make_shared<std::string>();
    auto* cmd = app.add_subcommand(
        "private",
        "Amounts of a private-table position: prints p_BootAmount p_MaxBootDouble p_BootLimit");
    cmd->add_option("POSITION", *position, "slider position, 1 to 21")->required();
    cmd->callback([position] {
        // The sign is not checked at this point. Whatever the lookup refuses comes back as null
        // and gets the message below, which states the accepted range.
        const double v = ParseNumberArg("POSITION", *position, false);
        const auto* p = PrivatePositionAt(static_cast<float>(v));
        // This test must come before the print, which dereferences p.
        if (!p)
            throw CLI::ValidationError(
                "POSITION", "must be a whole number from 1 to 21, got '" + *position + "'");
        std::cout << NumberText(p->p_BootAmount) << " " << NumberText(p->p_MaxBootDouble) << " "
                  << NumberText(p->p_BootLimit) << "\n";
    });
}

void AddAmount(CLI::App& app) {
    auto amount = std::make_shared<std::string>();
    auto* cmd =
        app.add_subcommand("amount", "The amount display of N chips (as a chip figure, a float)");
    cmd->add_option("N", *amount, "chips")->required();
    cmd->callback([amount] {
        // Negative amounts are let through to AmountText, unlike the balances above.
        const double v = ParseNumberArg("N", *amount, false);
        // The display works from the float, which cannot hold every whole number above 16777216:
        // an input of 16777217 is shown as 16777216.
        std::cout << AmountText(static_cast<float>(v)) << "\n";
    });
}

}  // namespace

void AddLevelCommands(CLI::App& app) {
    AddLevel(app);
    AddPrivateMax(app);
    AddPrivate(app);
    AddAmount(app);
}

}  // namespace tp::cli
