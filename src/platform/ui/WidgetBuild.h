#pragma once
// The small pieces that pages and overlays are built from: an object under a parent, a line of
// text placed on it, and a picture. Each page adds its own panels and buttons in its own look.
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Widget.h"

namespace lw {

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

// A sprite (or a plain fill, with no sprite) in a colour.
inline Image& Picture(World& world, GameObject& parent, const std::string& name, const std::string& sprite,
                      Vector2 anchor, Vector2 offset, Vector2 size, const Color& color) {
    Image& i = Node(world, parent, name).AddComponent<Image>();
    i.Place(anchor, offset, size);
    i.sprite = sprite;
    i.color = color;
    return i;
}

}  // namespace lw
