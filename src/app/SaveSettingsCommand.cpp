#include "app/SaveSettingsCommand.h"

#include "app/BoxText.h"
#include "app/HelpContexts.h"
#include "pc/language/Translate.h"
#include "tv/Application.h"
#include "tv/MessageBox.h"

namespace app {

void RunSaveSettings(tv::Application& app, const data::ProgSettings& settings,
                     const std::string& fileName) {
    // The file is replaced only once the new record is written in full: a failed save keeps
    // the old settings file.
    if (data::SaveSettings(settings, fileName).Failed()) {
        Box(app, hc::SettingsSaveFailed, tv::BoxKind::Error,
            {pc::Tr("Chyba pri ukladani konfiguracniho souboru !")}, tv::BoxButton::OK);
        return;
    }
    Box(app, hc::SettingsSaved, tv::BoxKind::Information, {pc::Tr("Konfigurace byla ulozena.")},
        tv::BoxButton::OK);
}

} // namespace app
