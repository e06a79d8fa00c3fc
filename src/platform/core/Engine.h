#pragma once
// What game components reach for: the world's time, random source, scenes and resources, without
// passing the World around.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace lw {

class Time {
public:
    // Scaled frame time, or the fixed step inside FixedUpdate, in s.
    static float DeltaTime() { return static_cast<float>(World::Current().DeltaTime()); }
    static float FixedDeltaTime() { return static_cast<float>(World::kFixedStep); }
    static float UnscaledDeltaTime() { return static_cast<float>(World::Current().UnscaledDeltaTime()); }
    // Game time since start, in s.
    static double Now() { return World::Current().Now(); }
    static double TimeSinceSceneLoad() { return World::Current().TimeSinceSceneLoad(); }
    // Real (unscaled) time since start, in s.
    static double RealTime() { return World::Current().RealTime(); }
    static float TimeScale() { return World::Current().TimeScale(); }
    static void SetTimeScale(float scale) { World::Current().SetTimeScale(scale); }
    static uint64_t FrameCount() { return World::Current().FrameCount(); }
};

// Integers in [a, b) and floats in [a, b] from the world's seeded source.
inline int RandomRange(int a, int b) { return World::Current().Rng().Range(a, b); }
inline float RandomRange(float a, float b) { return World::Current().Rng().Range(a, b); }

inline GameObject* Instantiate(std::string_view path, const Vector3& position = {},
                               const Quaternion& rotation = {}) {
    return World::Current().Instantiate(path, position, rotation);
}
inline void Destroy(GameObject& object) { object.GetWorld().Destroy(object); }
inline void Destroy(Component& component) { component.GetWorld().Destroy(component); }
inline void LoadScene(std::string_view name) { World::Current().LoadScene(name); }

}  // namespace lw
