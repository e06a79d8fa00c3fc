#pragma once
namespace lw::content {

void RegisterMenuScene();
void RegisterIngameScene();
void RegisterBikes();

}  // namespace lw::content
