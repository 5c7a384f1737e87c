// zefconf: the configurator of the ZEF10 and ZEF100 devices.
#include "CKRN6App.h"
#include "CmyCommandLineInfo.h"

#include "document/ZefDeviceModelFactory.h"

#include <QApplication>

namespace {

// A batch run started where there is no display (a service, a script over ssh) runs without windows.
void UseOffscreenWithoutDisplay(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    for (int i = 1; i < argc; ++i) {
        if (CmyCommandLineInfo::IsOptionArgument(argv[i])) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
}

QtMessageHandler g_standardMessages = nullptr;

// The offscreen platform reports every window operation it cannot do; a batch run has no use for that.
void DropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (g_standardMessages) g_standardMessages(type, context, message);
}

}  // namespace

int main(int argc, char* argv[]) {
    UseOffscreenWithoutDisplay(argc, argv);
    QApplication qt(argc, argv);
    // The desktop matches the running window to its menu entry by this name (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEF_APP_ID));
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        g_standardMessages = qInstallMessageHandler(DropOffscreenNotices);
    ZefDeviceModelFactory models;
    int code = 0;
    {
        CKRN6App app;
        app.SetDeviceModelFactory(&models);
        if (app.InitInstance(argc, argv)) code = QApplication::exec();
        code = app.ExitInstance(code);
    }
    return code;
}
