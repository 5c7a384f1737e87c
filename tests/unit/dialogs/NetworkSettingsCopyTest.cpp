/*
 * Checks the text that lists a device's network settings and the copying of those settings into a
 * settings element. Both read the same branch of parameters, and both treat a value marked as
 * edited as not being in the device: the text labels it, the copy passes over it. The branch finds
 * its address and stop bits under "0x0004" and "0x0007", the settings element under "Addr" and
 * "Sbit".
 */
#include "document/NetworkSettingsCopy.h"

#include "model/NetRS485prg.h"
#include "model/ObjectWithParameters.h"

#include <gtest/gtest.h>

using Dialogs::CopyNetworkSettings;
using Dialogs::NetworkSettingsText;

namespace {

// A network branch as the description makes it, with the values read from the device.
class NetworkBranch : public ObjectWithParameters {
public:
    NetworkBranch(const std::string& address, const std::string& speed, const std::string& stopBits) {
        // Only the first pair spells out its type; the other braced pairs take theirs from it.
        for (auto [name, value] : {std::pair{"0x0004", address}, {"0x0005", speed}, {"0x0007", stopBits}}) {
            auto p = std::make_unique<Parameter>(name);
            p->m_value = value;
            m_parameters.push_back(std::move(p));
        }
    }
};

}  // namespace

TEST(ApplyDialogText, ListsTheSettingsInForce) {
    NetworkBranch branch("5", "19200", "1");
    EXPECT_EQ(NetworkSettingsText(true, &branch), "Скорость: 19200\nКол-во стоп-бит: 1\nАдрес: 5\n");
    EXPECT_EQ(NetworkSettingsText(true, nullptr),
              "Нет данных - элемент 'Сетевые параметры прибора' не инициализирован\n\nВнутренняя ошибка программы");
    // The missing device context is reported even though a branch is given.
    EXPECT_EQ(NetworkSettingsText(false, &branch),
              "Нет данных - контекст устройства не получен диалогом APLY\n\nВнутренняя ошибка программы");
}

// An edited value that was never written is named, with what becomes of it; the others are listed as they are.
TEST(ApplyDialogText, NamesTheValuesNotWritten) {
    NetworkBranch branch("5", "19200", "2");
    branch.FindParameter("0x0005")->m_changed = 1;
    branch.FindParameter("0x0004")->m_changed = 1;
    EXPECT_EQ(NetworkSettingsText(true, &branch),
              "Скорость: 19200 (не записано в прибор, не применяется)\nКол-во стоп-бит: 2\n"
              "Адрес: 5 (не записано в прибор, не применяется)\n");
}

TEST(ApplyDialogCopy, TakesWhatTheDeviceHoldsAndNothingElse) {
    struct Case {
        const char* what;
        std::string address, speed, stopBits;
        std::string addr, baud, sbit;
        std::size_t refused;
        const char* unwritten = nullptr;  // the parameter edited and not written
    };
    // Values never read or not written keep the preset and are not counted as refused. The count
    // covers values that were read but cannot be used as an address: 0, and 250, which lies above
    // Modbus's highest device address, 247.
    const Case cases[] = {
        {"all three read", "5", "19200", "1", "5", "19200", "1", 0},
        {"the address never read", "Нет данных", "38400", "2", "16", "38400", "2", 0},
        {"nothing read", "Нет данных", "Нет данных", "Нет данных", "16", "9600", "1", 0},
        {"the broadcast address", "0", "19200", "1", "16", "19200", "1", 1},
        {"beyond the Modbus range", "250", "19200", "1", "16", "19200", "1", 1},
        {"a speed typed and not written", "5", "19200", "2", "5", "9600", "2", 0, "0x0005"},
        {"an address typed and not written", "7", "9600", "1", "16", "9600", "1", 0, "0x0004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Elements::NetRS485prg settings;
        settings.InitParameters();
        // These presets are what a skipped value must still show afterwards. A stop bit setting of
        // "1" equals its preset, so the rows with "2" are the ones that prove it is copied.
        settings.SetValue("Addr", "16");
        settings.SetValue("0x0005", "9600");
        settings.SetValue("Sbit", "1");
        NetworkBranch branch(c.address, c.speed, c.stopBits);
        if (c.unwritten) branch.FindParameter(c.unwritten)->m_changed = 1;
        EXPECT_EQ(CopyNetworkSettings(branch, settings).size(), c.refused);
        EXPECT_EQ(settings.GetValue("Addr"), c.addr);
        EXPECT_EQ(settings.GetValue("0x0005"), c.baud);
        EXPECT_EQ(settings.GetValue("Sbit"), c.sbit);
    }
}
