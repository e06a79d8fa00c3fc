#pragma once
// A line under a race's "YOU WON!" or "YOU LOSE!" that says by how much ("BY 120 m"): the gap
// between the two riders at the moment the first of them rode through the finish.
#include <string>

#include "platform/core/Engine.h"

namespace lw {

class Text;

class Racemargin : public Behaviour {
public:
    // ---- Configuration, from the scene's set-up ----
    Text* Margintext = nullptr;  // on the results page, under its heading

    void LateUpdate() override;

    // m between the riders when the first arrived, or a negative number before anyone has.
    float Margin() const { return margin_; }
    static std::string Margintextfor(float metres);

private:
    float margin_ = -1;
};

}  // namespace lw
