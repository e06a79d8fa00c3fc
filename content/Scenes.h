#pragma once
namespace lw::content {

void RegisterMenuScene();

}  // namespace lw::content
