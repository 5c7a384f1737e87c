/*
 * Hands out the one shared context, built on first use, and the installed user interface and
 * settings store, with static built-in ones standing in for a null pointer.
 */
#include "AppContext.h"

AppContext& AppContext::Instance() {
    static AppContext context;
    return context;
}

UserInterface& AppContext::Ui() const {
    static ConsoleUserInterface console;
    UserInterface* ui = m_ui.load();
    return ui ? *ui : console;
}

void AppContext::SetUi(UserInterface* ui) { m_ui.store(ui); }

SettingsStore& AppContext::Settings() const {
    static MemorySettingsStore memory;
    SettingsStore* store = m_settings.load();
    return store ? *store : memory;
}

void AppContext::SetSettings(SettingsStore* store) { m_settings.store(store); }
