#pragma once
// The handler of cmSaveSettings: writes the settings record to the configuration file and
// says in a box whether that worked.
#include "data/ProgSettings.h"
#include "data/Settings.h"

#include <string>

namespace tv {
class Application;
}

namespace app {

void RunSaveSettings(tv::Application& app, const data::ProgSettings& settings,
                     const std::string& fileName = data::kSettingsFileName);

} // namespace app
