// teenpatti: the game. Parses the command line, then hands over to a runner.
#include <cstdio>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "app/OnlineBotRunner.h"
#include "app/WindowRunner.h"

int main(int argc, char** argv) {
    tp::AppOptions options;
    if (auto status = tp::ParseAppOptions(argc, argv, options)) return *status;
    if (options.headless)
        return options.offline ? tp::RunHeadlessOffline(options) : tp::RunHeadlessOnline(options);
    return tp::RunWindowed(options);
}
