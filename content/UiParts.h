#pragma once
// The small pieces every page of the game is built from: an object under a parent and a line of
// text placed on it. Pages add their own panels and buttons, each in its own look.
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Widget.h"

namespace lw::content {

inline GameObject& Node(World& world, GameObject& parent, const std::string& name) {
    return world.CreateObject(name, &parent.GetTransform());
}

// A line of text that takes no presses, so a press on it reaches what lies beneath.
inline Text& Label(World& world, GameObject& parent, const std::string& name, const std::string& text,
                   Vector2 anchor, Vector2 offset, Vector2 size, float fontSize, bool bold = false,
                   TextAlign align = TextAlign::Center) {
    Text& t = Node(world, parent, name).AddComponent<Text>();
    t.Place(anchor, offset, size);
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.align = align;
    t.raycastTarget = false;
    return t;
}

}  // namespace lw::content
