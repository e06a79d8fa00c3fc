// The checkpoint gate drawn for real (SDL's offscreen driver and Mesa): by day and by night its
// chequered banner shows white and black squares across the road ahead, bright against the
// night because it lights itself.
#include <gtest/gtest.h>

#include <cstdlib>

#include "MissionTable.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/Screenshot.h"
#include "platform/backend/Window.h"
#include "support/HiddenWindow.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

class CheckpointWindowTest : public test::RideFixture {
protected:
    static constexpr int kW = 640, kH = 360;

    void SetUp() override {
        RideFixture::SetUp();
        window = test::OpenHiddenWindow(kW, kH, error);
        if (!window) LW_SKIP_WITHOUT_RENDERER() << "no OpenGL context on this machine: " << error;
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->Init(error)) << error;
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        RideFixture::TearDown();
    }
    std::vector<uint8_t> Draw() {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(RenderToPixels(*world, *renderer, kW, kH, rgba, error)) << error;
        return rgba;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;
};

TEST_F(CheckpointWindowTest, TheGateShowsItsChequeredBannerByDayAndByNight) {
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        ResetSharedState();
        Menupage::Missionmode = true;
        Menupage::Nightmode = night;
        // The table's first checkpoint mission, open.
        const auto& table = content::Missions();
        UIcontrol::Missionnumber = 0;
        while (table[static_cast<size_t>(UIcontrol::Missionnumber)].Currentmissintype !=
               Missiondata::Missiontype::Checkpoint)
            ++UIcontrol::Missionnumber;
        StartQuietRide();
        world->Module<UISystem>().SetScreenSize(kW, kH);
        world->RunFor(8.0);
        UIcontrol& ui = *UIcontrol::Obj;
        ASSERT_EQ(ui.Missiontype, 3);
        ASSERT_TRUE(ui.Checkpointobj);
        // The HUD out of the way: only the road and what stands on it.
        ui.GetGameObject().SetActive(false);
        Vector3 at = ui.Checkpointobj->GetTransform().Position();
        at.z = BikePosition().z + 30;
        ui.Checkpointobj->GetTransform().SetPosition(at);
        const std::vector<uint8_t> with = Draw();
        ui.Checkpointobj->SetActive(false);
        const std::vector<uint8_t> without = Draw();
        int white = 0, black = 0, changed = 0;
        for (size_t i = 0; i + 3 < with.size(); i += 4) {
            const int d = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                          std::abs(with[i + 2] - without[i + 2]);
            if (d < 24) continue;
            ++changed;
            const int lo = std::min({with[i], with[i + 1], with[i + 2]});
            const int hi = std::max({with[i], with[i + 1], with[i + 2]});
            white += lo > 170 && hi - lo < 40;
            black += hi < 40;
        }
        // A gate 30 m ahead spans a good part of the frame; both colours of its squares show.
        EXPECT_GT(changed, kW * kH / 100) << changed;
        EXPECT_GT(white, kW * kH / 400) << white;
        EXPECT_GT(black, kW * kH / 400) << black;
        if (::getenv("LANEWEAVER_SHOTS")) {
            std::string file = std::string(::getenv("LANEWEAVER_SHOTS")) + (night ? "/gate-night.png" : "/gate-day.png");
            WritePng(with, kW, kH, file, error);
        }
    }
}

}  // namespace
}  // namespace lw
