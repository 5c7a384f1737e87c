// The program's command ids. They double as the string ids of the commands' status prompts and tooltips.
#pragma once

namespace Cmd {

// The file commands and the recent-file entries.
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int FileMru1 = 57616;  // the recent-file entries: 57616 to 57619
inline constexpr int RecentFileCount = 4;
inline constexpr int AppExit = 57665;
inline constexpr int AppAbout = 57664;
inline constexpr int Help = 57667;
inline constexpr int HelpIndex = 57670;
inline constexpr int ViewToolbar = 59392;
inline constexpr int ViewStatusBar = 59393;
inline constexpr int EditCopy = 57634;
inline constexpr int EditCut = 57635;
inline constexpr int EditPaste = 57637;
inline constexpr int EditUndo = 57643;
inline constexpr int NextPane = 57680;
inline constexpr int PrevPane = 57681;

// The device ("Прибор") and the modes.
inline constexpr int AutoReadMode = 134;
inline constexpr int ReadAll = 139;
inline constexpr int WriteAll = 140;
inline constexpr int WriteChanged = 256;
inline constexpr int CompareAll = 257;
inline constexpr int ApplyNetworkSettings = 265;
inline constexpr int ImmediateWriteMode = 268;
inline constexpr int ResetDefaults = 269;
inline constexpr int NoAttributesMode = 294;
inline constexpr int InputOutputStateKey = 301;
inline constexpr int CalibrateInputs = 303;
inline constexpr int SinglePoint = 378;
inline constexpr int CheckConnection = 379;
inline constexpr int ConverterAuto = 32798;
inline constexpr int ConverterSemiAuto = 32799;
inline constexpr int PortSettings = 32819;
inline constexpr int StateWindow = 32821;
inline constexpr int Calibrate = 32824;
inline constexpr int SendApplyCommand = 32832;
inline constexpr int TareWeight = 111;
inline constexpr int Authorization = 146;

// The branch commands of the document, reached from the view.
inline constexpr int ReadBranch = 150;
inline constexpr int WriteBranch = 151;
inline constexpr int WriteChangedBranch = 152;
inline constexpr int CompareBranch = 153;

// The view's commands.
inline constexpr int PrevProblem = 276;
inline constexpr int NextProblem = 277;
inline constexpr int ViewReadBranch = 279;
inline constexpr int ViewWriteBranch = 280;
inline constexpr int ViewWriteChangedBranch = 281;
inline constexpr int ViewCompareBranch = 282;
inline constexpr int ExportHtml = 32804;

}  // namespace Cmd
