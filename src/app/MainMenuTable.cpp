/*
 * Holds four constant tables and the lookups over them, all joined by the command numbers of
 * CommandIds.h. The first three accessors hand out views of whole tables, while MenuIconIndex and
 * HasHandler search by command and have an answer for numbers they do not list. Nothing here
 * checks one table against another, so a command that is added or renumbered has to be followed
 * through the menu, the keys, the toolbar, the icons and the list of commands without a handler.
 */
#include "MainMenuTable.h"

#include "document/CommandIds.h"

#include <algorithm>
#include <array>
#include <utility>

namespace MainMenuTable {

namespace {

constexpr int P = Row::kPopup;
constexpr int S = Row::kSeparator;

// Nesting comes only from the order and the level: a row belongs to the nearest kPopup row above
// it that is one level up. The level 2 ResetDefaults row is thus inside "С&ервис", and the level 1
// SinglePoint row after it is back in "&Прибор". The keys after the tab are plain text here; the
// working ones stand in kAccelerators, so a changed key needs both edits.
constexpr Row kMenu[] = {
    {0, P, "&Файл"},
    {1, Cmd::FileNew, "&Новый\tCtrl+N"},
    {1, Cmd::FileOpen, "&Открыть...\tCtrl+O"},
    {1, Cmd::FileSave, "&Сохранить\tCtrl+S"},
    {1, Cmd::FileSaveAs, "Сохранить &как..."},
    {1, S, ""},
    {1, Cmd::FileMru1, "Последние файлы"},
    {1, S, ""},
    {1, Cmd::AppExit, "Вы&ход"},
    {0, P, "&Прибор"},
    {1, Cmd::ReadAll, "Прочитать все параметры\tAlt+R"},
    {1, Cmd::WriteAll, "Записать все параметры\tAlt+W"},
    {1, Cmd::WriteChanged, "Записать только измененные\tAlt+U"},
    {1, Cmd::CompareAll, "Сравнить с реальными значениями\tAlt+C"},
    {1, S, ""},
    {1, P, "С&ервис"},
    {2, Cmd::ResetDefaults, "Востановить настройки по умолчанию"},
    {1, Cmd::SinglePoint, "Опрос отдельного параметра\tAlt+S"},
    {1, Cmd::CheckConnection, "Проверка связи с прибором\tAlt+N"},
    {1, P, "Преобразователь"},
    {2, Cmd::ConverterAuto, "Автоматический"},
    {2, Cmd::ConverterSemiAuto, "Полуавтоматический (RQ-4)"},
    {1, Cmd::PortSettings, "Настройка порта"},
    {0, P, "&Дерево"},
    {1, Cmd::ViewReadBranch, "Прочитать все параметры выделеной ветви\tAlt+Ctrl+R"},
    {1, Cmd::ViewWriteBranch, "Записать все параметры выделеной ветви\tAlt+Ctrl+W"},
    {1, Cmd::ViewWriteChangedBranch, "Записать только измененные параметры ветви\tAlt+Ctrl+U"},
    {1, Cmd::ViewCompareBranch, "Сравнить значения с реальными в рамках ветви\tAlt+Ctrl+C"},
    {1, S, ""},
    {1, Cmd::PrevProblem, "К предыдущему проблемному параметру\tAtl+вверх"},
    {1, Cmd::NextProblem, "К следующему проблемному параметру\tAlt+вниз  "},
    {0, P, "&Режимы программы"},
    {1, Cmd::AutoReadMode, "Режим автоматического чтения"},
    {1, Cmd::ImmediateWriteMode, "Режим немедленной записи"},
    {1, Cmd::NoAttributesMode, "Не передавать атрибуты параметров"},
    {1, Cmd::Calibrate, "Юстировка "},
    {1, S, ""},
    {1, Cmd::ViewToolbar, "Панель инструментов"},
    {1, Cmd::ViewStatusBar, "Панель состояния"},
    {0, P, "&Справка"},
    {1, Cmd::Help, "&Справка"},
    {1, Cmd::ExportHtml, "Экспорт списка параметров в HTML"},
    {1, S, ""},
    {1, Cmd::AppAbout, "&О программе..."},
};

// A command may have several keys, as EditCopy has Ctrl+C and Ctrl+Ins, and needs no menu row:
// ApplyNetworkSettings is reached by Alt+A but is absent from kMenu.
constexpr Accelerator kAccelerators[] = {
    {"Alt+A", Cmd::ApplyNetworkSettings},
    {"Alt+R", Cmd::ReadAll},
    {"Alt+W", Cmd::WriteAll},
    {"Alt+U", Cmd::WriteChanged},
    {"Alt+C", Cmd::CompareAll},
    {"Alt+S", Cmd::SinglePoint},
    {"Alt+N", Cmd::CheckConnection},
    {"Alt+I", Cmd::InputOutputStateKey},
    {"Ctrl+Alt+R", Cmd::ViewReadBranch},
    {"Ctrl+Alt+W", Cmd::ViewWriteBranch},
    {"Ctrl+Alt+U", Cmd::ViewWriteChangedBranch},
    {"Ctrl+Alt+C", Cmd::ViewCompareBranch},
    {"Ctrl+N", Cmd::FileNew},
    {"Ctrl+O", Cmd::FileOpen},
    {"Ctrl+S", Cmd::FileSave},
    {"Ctrl+C", Cmd::EditCopy},
    {"Ctrl+Ins", Cmd::EditCopy},
    {"Ctrl+X", Cmd::EditCut},
    {"Shift+Del", Cmd::EditCut},
    {"Ctrl+V", Cmd::EditPaste},
    {"Shift+Ins", Cmd::EditPaste},
    {"Ctrl+Z", Cmd::EditUndo},
    {"Alt+Backspace", Cmd::EditUndo},
    {"F6", Cmd::NextPane},
    {"Shift+F6", Cmd::PrevPane},
    {"Alt+Up", Cmd::PrevProblem},
    {"Alt+Down", Cmd::NextProblem},
};

// The order matters beyond the looks: FramePictures::ToolbarImages promises its images in button
// order, so a button moved here must keep its own picture.
constexpr int kToolbar[] = {
    Cmd::FileNew,   Cmd::FileOpen,       Cmd::FileSave,        S,
    Cmd::ReadAll,   Cmd::WriteAll,       Cmd::WriteChanged,    S,
    Cmd::ViewReadBranch, Cmd::ViewWriteBranch, Cmd::ViewWriteChangedBranch, S,
    Cmd::ResetDefaults, S,
    Cmd::PrevProblem, Cmd::NextProblem, S,
    Cmd::AppAbout,
};

// Icon numbers start at 1 because 0 means no icon; FileOpen has 2, which is picture 1 of the menu
// icons. The numbers have gaps, such as 7 and 14, and must stay within kMenuIconCount.
constexpr std::pair<int, int> kIcons[] = {
    {Cmd::FileNew, 1},        {Cmd::FileOpen, 2},         {Cmd::FileSave, 3},      {Cmd::ReadAll, 4},
    {Cmd::WriteAll, 5},       {Cmd::WriteChanged, 6},     {Cmd::ViewReadBranch, 8}, {Cmd::ViewWriteBranch, 9},
    {Cmd::ViewWriteChangedBranch, 10}, {Cmd::NextProblem, 11}, {Cmd::PrevProblem, 12}, {Cmd::AppAbout, 13},
    {Cmd::PortSettings, 15},  {Cmd::ExportHtml, 16},      {Cmd::Help, 18},          {Cmd::ResetDefaults, 19},
    {Cmd::AppExit, 20},
};

// Command 301 (only an update handler), the edit and the pane commands have none.
constexpr int kWithoutHandler[] = {Cmd::InputOutputStateKey, Cmd::EditCopy, Cmd::EditCut, Cmd::EditPaste,
                                   Cmd::EditUndo,            Cmd::NextPane, Cmd::PrevPane};

}  // namespace

// The spans point into constant arrays of static storage, so callers may keep them and own
// nothing.
std::span<const Row> Menu() { return kMenu; }
std::span<const Accelerator> Accelerators() { return kAccelerators; }
std::span<const int> ToolbarButtons() { return kToolbar; }

int MenuIconIndex(int command) {
    for (const auto& [id, icon] : kIcons)
        if (id == command) return icon;
    // Reached by a command that has no entry in kIcons, SinglePoint for one.
    return 0;
}

// Works by exception: a number missing from kWithoutHandler counts as handled, even an unknown
// one. A new command without a handler must therefore be listed there, or its keys are no longer
// left to the focused widget.
bool HasHandler(int command) {
    return std::find(std::begin(kWithoutHandler), std::end(kWithoutHandler), command) == std::end(kWithoutHandler);
}

}  // namespace MainMenuTable
