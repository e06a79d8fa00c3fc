#pragma once
namespace lw::content {

void RegisterMenuScene();
void RegisterIngameScene();
void RegisterBikes();
void RegisterTraffic();
void RegisterWheelride();
void RegisterMissions();

}  // namespace lw::content
