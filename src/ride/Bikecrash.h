#pragma once
// How a crash and a knock look. On a crash the drawn bike falls onto its side and slides to a
// stop, sparks streaming from where it scrapes the road, while the rider is thrown off over the
// bars and tumbles along the road until he lies still; the picture flashes white and orange for
// a moment. A knock rocks the drawn bike for a few tenths of a second and scrapes.
//
// It is the drawing alone. The bike's root, its body and its colliders stay where the ride left
// them; only the drawn pieces under it move, each pose a pure function of the game time since
// the crash or the knock, so a seeded run draws the same pictures every time and plays the same
// game with or without this component. Standing up puts every drawn piece back to the bit.
#include <vector>

#include "platform/core/Engine.h"

namespace lw {

class AudioSource;
class Image;
class MeshRenderer;

class Bikecrash : public Behaviour {
public:
    // ---- From the bike's set-up ----
    Transform* Drawnbike = nullptr;         // "Chasis": falls, slides and spins as one
    Transform* Drawnbody = nullptr;         // "Carbody": rocks on a knock
    std::vector<Transform*> Wheels;         // run down as the bike slides
    std::vector<Transform*> Riderparts;     // the rider's body and upper arms, thrown as one
    Vector3 Ridermiddle;                    // m, the seated rider's middle in the bike's frame
    Transform* Eyemount = nullptr;          // the first-person view's mount: it stays put
    std::vector<MeshRenderer*> Sparks;      // self-lit streaks, children of the bike's root
    AudioSource* Scrapesound = nullptr;     // a knock's scrape
    Image* Flashimage = nullptr;            // full-screen flash; the HUD's when none is set

    // How the crash goes, fixed at its start from the ride's speed and where the bike was hit.
    struct Throw {
        int side = 1;             // +1 the bike falls to its right, -1 to its left
        float slideM = 8;         // m the drawn bike slides along the road
        float driftM = 0;         // m it drifts across the road as it slides
        float riderM = 12;        // m the rider is thrown along the road
        float riderDriftM = 0;    // m he drifts across
        float seatedM = 1;        // m, the seated rider's middle above the road
    };
    // The drawn pieces at a time since the crash, relative to where they rode.
    struct Pose {
        Vector3 bikeOffset;       // m, the drawn bike's origin, in the bike's frame
        Quaternion bikeTurn;      // its roll onto its side and its spin on the road
        float bikeRollDegrees = 0;
        float slideSpeed = 0;     // m/s of the drawn bike along the road
        Vector3 riderOffset;      // m, the rider's middle from where it sat
        Quaternion riderTurn;     // his tumble, about his middle
        float flash = 0;          // 0..1, the flash's opacity
    };
    struct Spark {
        bool shown = false;
        Vector3 at;               // m, in the bike's frame
        Vector3 velocity;         // m/s
        float heat = 0;           // 1 as it leaves the road, 0 as it dies
    };

    static constexpr float kFallSeconds = 0.32f;    // s onto its side
    static constexpr float kRollDegrees = 84.0f;    // lying on its side, on its pegs and bar end
    static constexpr float kSlideSeconds = 1.5f;    // s until the drawn bike stops
    static constexpr float kRiderSeconds = 1.7f;    // s until the rider lies still
    static constexpr float kFlashSeconds = 0.3f;    // s
    static constexpr float kSparkSpeed = 1.5f;      // m/s of sliding below which no sparks fly
    static constexpr float kWobbleSeconds = 0.32f;  // s of a knock's rocking
    static constexpr float kWobbleDegrees = 7.0f;   // its first swing
    static constexpr float kHalfWidth = 0.3f;       // m from the bike's middle to the side it falls on
    static constexpr int kSparkCount = 48;

    // The crash: from now on the drawing lies down. `speed` is the ride's (m/s); the bike falls
    // away from the side it was struck on (`contactX` against its own x, both world m).
    void Fall(float speed, float contactX);
    // A knock: the drawn bike rocks away from the contact's side and the scrape plays.
    void Knock(float contactX);
    // Bike and rider back in their riding pose, exactly as they rode before the crash.
    void Standup();
    bool Fallen() const { return fallen_; }
    bool Wobbling() const { return knocked_; }
    const Throw& Crashthrow() const { return throw_; }

    // The pure functions the drawing follows, for any time since the crash or the knock (s).
    static Throw ThrowFor(float speed, int side, float bikeX);
    static Pose PoseAt(const Throw& how, float seconds);
    static Spark SparkAt(const Throw& how, int index, float seconds);
    static float WobbleDegrees(float seconds);  // signed roll, 0 from kWobbleSeconds on

    void FixedUpdate() override;
    void LateUpdate() override;

private:
    struct Kept {
        Transform* transform;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // Puts back what the knock's rocking borrowed: the ride reads and writes the drawn body's
    // roll each step, and must find it as it left it.
    void Settle();
    void ShowCrash(float seconds);
    void ShowWobble(float degrees);
    Image* Flash() const;
    void Keep(Transform* t, std::vector<Kept>& into);

    bool fallen_ = false;
    double fallenAt_ = 0;          // s of game time
    Throw throw_;
    std::vector<Kept> riding_;     // every drawn piece's riding pose at the crash
    Vector3 eyeAt_;                // m, the first-person mount in the bike's frame at the crash
    Quaternion eyeTurn_;
    std::vector<Vector3> riderAt_; // m, each rider part in the bike's frame at the crash
    std::vector<Quaternion> riderTurn_;

    bool knocked_ = false;
    double knockedAt_ = 0;         // s of game time
    int knockSide_ = 1;
    bool wobbleShown_ = false;     // the body's roll is borrowed until the next step
    Kept bodyRide_{}, eyeRide_{};
};

}  // namespace lw
