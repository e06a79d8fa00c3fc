/*
 * Interface for capturing mesh builder calls as Parts: Begin opens a recording, Name picks the
 * builders to follow, Solid and Slope mark the shape just drawn as colliding, and End returns the
 * parts.
 */
#pragma once
// RECORDER (temporary): writes the procedural models out as data files.
#include <map>
#include <string>
#include <vector>

#include "models/ModelFile.h"

namespace lw::content::rec {

struct Part {
    std::string mesh, shape, label;
    Color color;
    Vector3 pos, euler, scale = Vector3::One();
    Vector3 center, size;
    // For a wedge f is the front value; for round shapes f is the radius, g the length and n the
    // segments.
    float f = 0, g = 0;
    int n = 0;
    bool collides = false, backwards = false;
    int steps = 0;
};

bool Active();
void Begin(std::vector<ColliderBox>* colliders, bool paintIsWhite, bool slots, Color paint = {}, Color trim = {});
void SetColliders(std::vector<ColliderBox>* colliders);
void Name(const void* builder, const std::string& mesh);
void Solid(const void* builder, const Vector3& center, const Vector3& size);
void Slope(const void* builder, int steps, bool backwards);
void SetLabel(const char* l);
struct Label {
    explicit Label(const char* l);
    ~Label();
    const char* saved;
};
std::vector<Part> End();

std::string Num(float f);
std::string Vec(const Vector3& v);
// Colors are matched against the paint and trim given to the latest Begin, which End leaves in
// place, so print the parts before starting another recording.
std::string PartJson(const Part& p);

}  // namespace lw::content::rec

namespace lw::content {
struct VehicleSpec; struct VehicleMeshes; struct BikeLook; struct BikeMeshes; struct PickupMeshes;
VehicleMeshes BuildVehicleMeshesProcedural(const VehicleSpec& kind);
BikeMeshes BuildBikeMeshesProcedural(const BikeLook& look);
PickupMeshes BuildPickupMeshesProcedural();
}
