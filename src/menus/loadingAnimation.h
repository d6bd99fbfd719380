// The dots label of the splash: the prefix followed by 0 to 4 dots, one more every 0.3 s.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Text.h"

namespace tp {

class loadingAnimation : public engine::Component {
public:
    std::string Loading_text;
    std::string dots;
    int num_dots = 0;
    engine::Text* text = nullptr;

    TP_OPERATIONS(loadingAnimation)

public:
    void OnEnable() override;

    void AddDot();

private:
    engine::Sequence DotLoop();
};

}  // namespace tp
