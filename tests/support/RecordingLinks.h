#pragma once
// Links that remember what they were asked to open and copy, and succeed or fail as told.
#include <string>
#include <vector>

#include "platform/device/Device.h"

namespace lw::test {

struct RecordingLinks : Links {
    std::vector<std::string> opened, copied;
    bool works = true;
    bool OpenURL(const std::string& url) override {
        opened.push_back(url);
        return works;
    }
    bool SetClipboardText(const std::string& text) override {
        copied.push_back(text);
        return works;
    }
};

}  // namespace lw::test
