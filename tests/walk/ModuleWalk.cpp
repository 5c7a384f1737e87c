// A walk through one of the module dialogs on a real device link, for a person (or xdotool) under a real
// display: the dialog opens from its model's operation, as the program would open it, with the program's
// own message boxes. It is no test and asserts nothing.
//
//   module_walk input      --port PATH   the mode and run dialogs of an analog input module (QVI-01), on a
//                                        line the caller gives: zef-emulator --protocol kesmar
//   module_walk output     --log FILE    the output calibration of QVO-01
//   module_walk tare       --log FILE    the tare weight of a strain-gauge module (QVI-11, one channel)
//   module_walk iostate    --log FILE    the input/output state of QVC-01 (16 inputs, 6 outputs)
//   module_walk configtree               the configuration tree with "Выход" disabled, as a caller may make it
//
// Without --port a libmodbus slave on a pseudo-terminal of the walk's own plays the module and every request
// it takes is written to FILE as it comes, its bytes in hexadecimal; SIGUSR1 makes it leave the reads
// unanswered, and again answer them. Whenever a new window comes up, its
// buttons, fields, lists and grid cells are printed with their centres on the screen, for xdotool; SIGUSR2
// prints the window in front once more.
#include "IoModule.h"
#include "LibmodbusSlave.h"
#include "PortOnPty.h"

#include "DescribedDocument.h"
#include "app/QtUserInterface.h"
#include "app/dialogs/CConfigTreeDlg.h"
#include "app/dialogs/CStateInOutDlg.h"
#include "calibration/tare/CWeightSGDlg.h"
#include "devices/modules/InputModules.h"
#include "devices/modules/OutputModules.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/Parameter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr const char* kTareDescription = R"(
parameter p.wgh 2 float Вес_тары noattr
parameter !Rd.fF 2 float Текущий_вес noattr
branch Канал 1 2 3 p.wgh
root Модуль 1 1 1 Канал
branch Вес 1 26 26 !Rd.fF
scanners Опрос 1 26 26 Вес
)";

void Print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString At(const QWidget& widget, const QPoint& local) {
    const QPoint global = widget.mapToGlobal(local);
    return QString("%1 %2").arg(global.x()).arg(global.y());
}

// The controls of a window a person works with, and where they are.
void DescribeWindow(QWidget& window) {
    Print(QString("window \"%1\"").arg(window.windowTitle()));
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const QPoint centre = w->rect().center();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            Print(QString("  button \"%1\" at %2%3").arg(button->text(), At(*w, centre),
                                                        button->isEnabled() ? "" : " (disabled)"));
        } else if (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())) {
            Print(QString("  field at %1").arg(At(*w, centre)));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            Print(QString("  list \"%1\" at %2").arg(combo->currentText(), At(*w, centre)));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                Print(QString("  item \"%1\" at %2")
                          .arg(list->item(i)->text(), At(*list->viewport(), list->visualItemRect(list->item(i)).center())));
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                Print(QString("  item \"%1\" at %2")
                          .arg((*it)->text(0), At(*tree->viewport(), tree->visualItemRect(*it).center())));
        } else if (auto* table = qobject_cast<QTableView*>(w)) {
            for (int row = 0; row < std::min(table->model()->rowCount(), 3); ++row)
                for (int column = 0; column < table->model()->columnCount(); ++column)
                    Print(QString("  cell %1,%2 at %3")
                              .arg(row)
                              .arg(column)
                              .arg(At(*table->viewport(), table->visualRect(table->model()->index(row, column)).center())));
        }
    }
}

std::atomic<bool> g_silentReads{false};
std::atomic<bool> g_describeAgain{false};

// The module of a walk without an emulator: a libmodbus slave on the walk's own line, its requests logged.
struct ModbusModule {
    explicit ModbusModule(const std::string& logPath) : log(logPath) {
        std::signal(SIGUSR1, [](int) { g_silentReads = !g_silentReads; });
        slave.SetFilter([](const LibmodbusSlave::Request& r) {
            return g_silentReads && r.function == 3 ? LibmodbusSlave::Action::Silence : LibmodbusSlave::Action::Answer;
        });
        QObject::connect(&watch, &QTimer::timeout, [this] { Log(); });
        watch.start(20);
    }
    ~ModbusModule() { Log(); }

    void Log() {
        const auto requests = slave.Requests();
        for (; logged < requests.size(); ++logged) {
            const LibmodbusSlave::Request& r = requests[logged];
            std::string line = QString::number(std::chrono::duration<double>(r.at - start).count(), 'f', 3).toStdString();
            line += " rx";
            for (std::uint8_t b : r.frame) {
                char byte[4];
                std::snprintf(byte, sizeof byte, " %02X", b);
                line += byte;
            }
            log << line << '\n';
        }
        log.flush();
    }

    PtyPair pty;
    LibmodbusSlave slave{pty.Master()};
    std::ofstream log;
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    QTimer watch;
    std::size_t logged = 0;
};

std::string Option(int argc, char** argv, const std::string& name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return argv[i + 1];
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string which = argc > 1 ? argv[1] : "";
    QtUserInterface ui;
    AppContext& context = AppContext::Instance();
    context.SetUi(&ui);
    context.m_deviceType = 0;

    // Every window that comes up is described once.
    QPointer<QWidget> described;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* active = QApplication::activeModalWidget();
        if (!active) active = QApplication::activeWindow();
        if (active && (active != described || g_describeAgain.exchange(false))) {
            described = active;
            DescribeWindow(*active);
        }
    });
    look.start(200);
    std::signal(SIGUSR2, [](int) { g_describeAgain = true; });

    int result = -1;
    if (which == "input") {
        Device device;
        device.m_port.m_portName = Option(argc, argv, "--port");
        device.m_port.m_autoConverter = 1;
        device.m_port.m_address = 16;
        if (device.m_port.Open() != 0) return 2;
        BaseDevice::CQVI01 model;
        context.m_currentDevice = &model;
        result = model.Calibrate();
    } else if (which == "output") {
        ModbusModule module(Option(argc, argv, "--log"));
        Device device;
        if (!OpenPortOnPty(device, module.pty, 300)) return 2;
        Parameter first("POUt"), second("POUt");
        first.m_value = second.m_value = "Токовый";
        device.m_poutTable[0] = &first;
        device.m_poutTable[1] = &second;
        module.slave.Set(0x000C, {0x0309});
        BaseDevice::CQVO01 model(nullptr);
        context.m_currentDevice = &model;
        result = model.Calibrate();
    } else if (which == "tare") {
        ModbusModule module(Option(argc, argv, "--log"));
        DescribedDocument described(kTareDescription);
        if (!described.loaded || !OpenPortOnPty(described.doc->m_device, module.pty, 300)) return 2;
        // 12.5 in the weight's two registers.
        module.slave.Set(0x0000, {0x4148, 0x0000});
        BaseDevice::CQVI11 model(false, described.doc.get());
        context.m_currentDevice = &model;
        RunTareWeight(*described.doc, described.doc->m_device, nullptr);
        result = 0;
    } else if (which == "iostate") {
        ModbusModule module(Option(argc, argv, "--log"));
        Device device;
        if (!OpenPortOnPty(device, module.pty, 300)) return 2;
        module.slave.Set(0x0000, {1});
        IoModuleDocument document(16, 6);
        BaseDevice::CQVC01 model(&document);
        context.m_currentDevice = &model;
        result = ui.OpenDialog(CStateInOutDlg::kDialogId);
    } else if (which == "configtree") {
        int bits = -1;
        CConfigTreeDlg dialog(&bits, false);
        result = dialog.exec() == QDialog::Accepted ? bits : -1;
    } else {
        std::fprintf(stderr, "usage: module_walk input|output|tare|iostate|configtree [--port PATH] [--log FILE]\n");
        return 1;
    }
    context.m_currentDevice = nullptr;
    context.SetUi(nullptr);
    Print(QString("result %1").arg(result));
    return 0;
}
