#pragma once
namespace lw::content {

void RegisterMenuScene();
void RegisterIngameScene();
void RegisterBikes();
void RegisterTraffic();

}  // namespace lw::content
