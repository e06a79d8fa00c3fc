#pragma once
// Draws a World: the 3D scene from its main camera (sky, lit and fogged meshes, soft shadows,
// lamp glows), then the UI widgets and the immediate-mode boxes on top. Needs a current
// OpenGL 3.3 core context (a Window's, or any other); it only reads the world.
#include <memory>
#include <string>

namespace lw {

class World;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and opens the fonts; the textures and sprites are the registered
    // Pictures, uploaded when first drawn. False (with a one-line reason) when the context cannot
    // run them.
    bool Init(std::string& error);
    // Draws one frame into the bound framebuffer, of this size in pixels.
    void Render(World& world, int widthPx, int heightPx);
    // Waits until the GPU has finished the frames asked for (for timing).
    void Finish();

    // Draws the 3D scene at this fraction of the frame's width and height (kMinSceneScale to
    // 1), stretched over the frame; the UI stays sharp at full size. For machines that cannot
    // fill every pixel in time (see FrameBudget).
    static constexpr float kMinSceneScale = 0.5f;
    void SetSceneScale(float scale);
    float SceneScale() const;

    // Draws many meshes of one texture and program in one call where the driver can (OpenGL 4.3
    // or its indirect multi-draw and base-instance extensions); off, a call for each mesh, as on
    // plain 3.3. The picture is the same either way.
    void AllowMultiDraw(bool allow);
    bool MultiDraws() const;

    struct Stats {
        int drawCalls = 0;       // all of them, the UI's among them
        int uiDrawCalls = 0;
        int sceneWidth = 0, sceneHeight = 0;  // pixels the 3D scene was drawn at
        bool skyRedrawn = false;  // the lighting changed and the sky was drawn afresh
        int triangles = 0;
        int objectsDrawn = 0;    // mesh renderers that passed the view test
        int objectsLit = 0;      // of those, the ones some point or spot light reaches
        int shadowCasters = 0;   // shadows drawn on the ground
        int glowSprites = 0;     // lamp glows drawn
        int lampPools = 0;       // street lamps' pools of light drawn
        int meshesResident = 0;  // distinct meshes held in GPU buffers
        int meshBufferMoves = 0; // times the shared mesh buffers grew or were squeezed this frame
    };
    Stats LastStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lw
