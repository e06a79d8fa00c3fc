#pragma once
namespace lw::content {

void RegisterMenuScene();
void RegisterIngameScene();
void RegisterBikes();
void RegisterTraffic();
void RegisterWheelride();
// The mission checkpoint and the race's finish gate.
void RegisterGates();

}  // namespace lw::content
