#pragma once
// The profile page: a name of at least four characters and a picture, asked once, over the garage
// before the first race. A player who has a stored name never sees it again.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace lw {

class InputField;
class Text;

class Profilepage : public Behaviour {
public:
    static inline Ref<Profilepage> Obj;
    static constexpr size_t kShortestName = 4;  // UTF-16 code units, as the name is counted

    // ---- Configuration, from the scene's set-up ----
    InputField* _Inputfieldref = nullptr;
    Text* Validationtext = nullptr;          // "too short", hidden until a short name is tried
    std::vector<GameObject*> Picturemarks;   // mark i shows on picture i while it is chosen

    void Awake() override;
    void OnEnable() override;

    // Stores the picture at once, without waiting for the continue button.
    void Selecteduserpic(int indexvalue);
    void Continuebuttonclicked();

    // The length of UTF-8 text in UTF-16 code units: characters beyond the basic plane count two.
    static size_t Utf16Length(std::string_view utf8);

private:
    void ShowPicturemark();
};

}  // namespace lw
