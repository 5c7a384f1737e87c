// What the main frame and the document need of the view that shows the document in the frame's client
// area. The parameter tree view implements it; until it exists a placeholder does.
#pragma once

#include <functional>

class CKRN6Doc;
class QWidget;

class DocumentView {
public:
    virtual ~DocumentView() = default;

    virtual QWidget* Widget() = 0;
    // The document is shown for the first time (after it was made new or opened): rows inserted, the
    // device's threads started.
    virtual void OnInitialUpdate(CKRN6Doc& document) = 0;
    // The document changed: every row refreshed.
    virtual void OnUpdate() = 0;
    // The trees the rows show are about to go.
    virtual void DeleteAllItems() = 0;
    // The document's title changed (a new name, a file saved under another one): what shows it follows.
    virtual void ShowTitle() {}
    // The window is shown: from now on the columns share its width, until the user sizes one himself.
    virtual void FitColumnsToWindow() {}

    // The view's own commands (the problem-parameter search, the branch commands, the HTML export).
    virtual bool HasCommandHandler(int /*command*/) const { return false; }
    virtual void OnCommand(int /*command*/) {}
    // Whether a command the view handles can work on the row selected now; the frame greys it otherwise.
    virtual bool IsCommandEnabled(int /*command*/) const { return true; }
    // Called whenever another row is selected, so that the menus and the toolbar follow the selection.
    virtual void SetSelectionListener(std::function<void()> /*listener*/) {}
};
