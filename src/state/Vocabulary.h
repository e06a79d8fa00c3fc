#pragma once
// The names that bind scene content to code: scenes, stored resources, spawned bikes, named
// paths, stored keys, tags and collision layers. Content and components use these constants,
// never their own spellings.
#include <string>
#include <string_view>

namespace lw {

namespace Scenes {
inline constexpr std::string_view Menu = "Menu";
inline constexpr std::string_view Ingame = "Ingame";
// The wheel-physics bike alone on the road, for trying its handling.
inline constexpr std::string_view Wheelride = "Wheelride";
}  // namespace Scenes

namespace Resources {
inline constexpr int BikeCount = 20;      // "SportCar1" to "SportCar20"
inline constexpr int VehicleCount = 16;   // "Prefabs/Vehicle1" to "Prefabs/Vehicle16"
inline constexpr std::string_view Coinset = "Coinset";
inline constexpr std::string_view Booster = "Booster";
inline constexpr std::string_view Coinobj = "Coinobj";
inline constexpr std::string_view Checkpoint = "Checkpoint";
inline constexpr std::string_view MultiplayerCheckpoint = "MultiplayerCheckpoint";
inline constexpr std::string_view WheelBike = "WheelBike";          // the wheel-physics bike
inline constexpr std::string_view WheelParticle = "WheelParticle";  // its skid smoke, one per wheel
// Bike n, 1 to 20, in plain decimal digits.
inline std::string SportCar(int n) { return "SportCar" + std::to_string(n); }
// Traffic vehicle n, 1 to 16.
inline std::string Vehicle(int n) { return "Prefabs/Vehicle" + std::to_string(n); }
}  // namespace Resources

// Names given to the spawned bikes.
namespace Spawned {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view AIPlayer = "AIPlayer";
}  // namespace Spawned

// Paths of points laid out in a scene, which tweens move objects along.
namespace Paths {
inline constexpr std::string_view Intro = "Path";  // the camera's flight round the waiting bike
}  // namespace Paths

// Keys of the preference store besides the five of the stored progress (Storedprogress).
namespace Storedkeys {
// "true" once the player has found the first-person view while the camera hint showed.
inline constexpr std::string_view Camhelp = "Camhelp";
inline constexpr std::string_view Camhelpseen = "true";
// "true" once the player has rated the game in the rate pop-up.
inline constexpr std::string_view IsRated = "IsRated";
// "true" once the player has shared the game from the share pop-up.
inline constexpr std::string_view IsFBShared = "IsFBShared";
// The value the two keys above hold once set.
inline constexpr std::string_view Done = "true";
// 1 once the first launch has switched to full-screen mode.
inline constexpr std::string_view EnableFullScreen = "EnableFullScreen";
// 1 while the frame-rate overlay is shown (F3 switches it).
inline constexpr std::string_view ShowFps = "ShowFps";
// The ten best free rides of each kind, best first (Bestruns encodes them).
inline constexpr std::string_view BestrunsDayoneway = "BestrunsDayoneway";
inline constexpr std::string_view BestrunsDaytwoway = "BestrunsDaytwoway";
inline constexpr std::string_view BestrunsNightoneway = "BestrunsNightoneway";
inline constexpr std::string_view BestrunsNighttwoway = "BestrunsNighttwoway";
}  // namespace Storedkeys

namespace Tags {
inline constexpr std::string_view AI = "AI";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Base = "Base";
inline constexpr std::string_view Ramp = "Ramp";
inline constexpr std::string_view Scoretrigger = "Scoretrigger";
inline constexpr std::string_view Coin = "Coin";
inline constexpr std::string_view Dummycoin = "Dummycoin";
inline constexpr std::string_view Booster = "Booster";
inline constexpr std::string_view Magnet = "Magnet";
inline constexpr std::string_view Checkpoint = "Checkpoint";
inline constexpr std::string_view Multiplayercheckpoint = "Multiplayercheckpoint";
inline constexpr std::string_view Attachtrack = "Attachtrack";
inline constexpr std::string_view Street = "street";
inline constexpr std::string_view Verge = "verge";  // the grass beside the tarmac
inline constexpr std::string_view MainCamera = "MainCamera";  // the camera that draws the run
// A "Scoretrigger" whose object name contains this counts for the heavy-vehicle mission.
inline constexpr std::string_view HeavyNamePart = "Heavy";
}  // namespace Tags

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int Roadmarker = 8;      // road-piece markers, met only by the camera's probe
inline constexpr int StruckVehicle = 9;   // a traffic vehicle's body after the player struck it
inline constexpr int Road = 10;           // the road surface: bikes ride on it, traffic never touches it
inline constexpr int AirborneBike = 11;   // the player's bike in a ramp jump: it passes over traffic
inline constexpr int LiveVehicle = 12;    // a live traffic vehicle's body
// What the rival's side probes look for: a sensing box round each traffic vehicle's body and the
// road's edges, all triggers that touch nothing.
inline constexpr int RivalProbe = 13;
inline constexpr int VehicleWheels = 14;  // wheels of traffic vehicles
}  // namespace Layers

}  // namespace lw
