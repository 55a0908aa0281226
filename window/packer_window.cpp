/*
 * Carries out the main window's commands on the file list and shows the result through the view.
 * Buttons, list keys and menu entries meet in the handler table; About alone goes by the system
 * command route. An edit changes m_files first and then calls refresh(), which weighs the rows
 * again and rewrites both the list and the budget line. The selection lives in the view, so a
 * command reads it before refresh() replaces the rows and passes on the one to restore. Text meant
 * to stay in the budget line therefore has to be shown after refresh().
 */
#include "window/packer_window.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "filelist/list_file.h"
#include "platform/file_status.h"
#include "platform/path.h"
#include "res/resource.h"
#include "res/strings.h"
#include "window/budget.h"
#include "window/make_image.h"
#include "window/progress.h"
#include "window/references.h"

namespace window {

namespace {

std::filesystem::path fromUtf8(const std::string& path)
{
    // The char8_t string makes the path constructor read the bytes as UTF-8; from plain char,
    // Windows would take them in its own code page.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// `path` made absolute from the current directory, as list files and reports name files.
std::string absolutePath(const std::string& path)
{
    // With an error_code a failure does not throw, and the path is given back as it came.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fromUtf8(path), error);
    if (error)
        return path;
    const std::u8string text = absolute.u8string();
    return std::string(text.begin(), text.end());
}

std::string pathOf(const ListedFile& row)
{
    return absolutePath(row.folder.empty() ? row.name : platform::joinPath(row.folder, row.name));
}

}  // namespace

std::array<ListColumn, 2> listColumns(int clientWidth, int sizeWidth)
{
    // The two widths add up to the client width: 300 pixels with a size column of 60 leave 240 for
    // the names.
    return {{{res::loadString(res::IDS_SELECTED_FILES), clientWidth - sizeWidth, false},
             {res::loadString(res::IDS_SIZE), sizeWidth, true}}};
}

// listKey() and menuChosen() pass Clicked too, so a command they send needs a row here under that
// notification.
const HandlerEntry<PackerWindow> PackerWindow::kHandlerTable[] = {
    {res::IDC_ADD_FILES, Notification::Clicked, &PackerWindow::OnAddFiles},
    {res::IDC_MAKE_IMAGE, Notification::Clicked, &PackerWindow::OnMakeImage},
    {res::IDM_REMOVE, Notification::Clicked, &PackerWindow::OnRemove},
    {res::IDM_MOVE_UP, Notification::Clicked, &PackerWindow::OnMoveUp},
    {res::IDM_MOVE_DOWN, Notification::Clicked, &PackerWindow::OnMoveDown},
    {res::IDM_CLEAR_LIST, Notification::Clicked, &PackerWindow::OnClearList},
    {res::IDM_SELECT_ALL, Notification::Clicked, &PackerWindow::OnSelectAll},
    {res::IDM_OPEN_LIST, Notification::Clicked, &PackerWindow::OnOpenList},
    {res::IDM_SAVE_LIST, Notification::Clicked, &PackerWindow::OnSaveList},
};

PackerWindow::PackerWindow(PackerView& view) : Dialog(view), m_view(view)
{
    setHandlers<PackerWindow>(kHandlerTable);
}

void PackerWindow::start()
{
    refresh();
}

void PackerWindow::OnAddFiles()
{
    const std::optional<PickedFiles> picked = m_view.pickFiles();
    if (!picked || picked->names.empty())
        return;
    if (!picked->folder.empty()) {
        // The file dialog opens there next time. A folder that cannot be entered changes
        // nothing: each row and a.bin keep their folders.
        std::error_code ignored;
        std::filesystem::current_path(fromUtf8(picked->folder), ignored);
    }
    addFiles(*picked);
}

void PackerWindow::addFiles(const PickedFiles& picked)
{
    // New rows go to the end, so the indices selected before still name the same rows afterwards.
    m_files.add(picked);
    refresh(m_view.selectedRows());
}

void PackerWindow::OnMakeImage()
{
    ProgressThrottle progress([this](int position) { m_view.setProgress(position); },
                              [this] { m_view.paintProgress(); });
    // std::ref keeps a single throttle. Had a copy taken the positions, finish() would compare the
    // original's untouched -1 and -1 and paint nothing.
    const std::string_view message =
        makeImage(m_files.rows(), m_files.outputFolder(), m_image, std::ref(progress));
    progress.finish();
    // Only a completed build has written a file, so only then is the length taken from m_image. A
    // refusal leaves the budget line as it was.
    if (message == image::kCompleteMessage) {
        const std::string folder = m_files.outputFolder();
        const std::string name(kImageFileName);
        m_view.showBudget(
            wroteText(absolutePath(folder.empty() ? name : platform::joinPath(folder, name)),
                      image::kPrefixSize + image::imageLength(m_image)));
    }
    m_view.showReport(messageReport(message));
}

void PackerWindow::OnRemove()
{
    const std::optional<std::size_t> next = m_files.remove(m_view.selectedRows());
    refresh(next ? Selection{*next} : Selection{});
}

void PackerWindow::OnMoveUp()
{
    refresh(m_files.moveUp(m_view.selectedRows()));
}

void PackerWindow::OnMoveDown()
{
    refresh(m_files.moveDown(m_view.selectedRows()));
}

void PackerWindow::OnClearList()
{
    m_files.clear();
    refresh();
}

void PackerWindow::OnSelectAll()
{
    // The rows themselves do not change, so this does without refresh() and its new look at every
    // file. Counting up gives the ascending order a Selection must have.
    Selection all(m_files.size());
    for (std::size_t row = 0; row < all.size(); ++row)
        all[row] = row;
    m_view.selectRows(all);
}

void PackerWindow::OnOpenList()
{
    const std::optional<std::string> list = m_view.pickList(ListDialog::Open);
    if (!list)
        return;
    std::vector<std::string> paths;
    // The whole list file is read before m_files is touched, so a ListError leaves the current
    // list in place.
    try {
        paths = filelist::readList(*list);
    } catch (const filelist::ListError& error) {
        m_view.showReport(messageReport(error.what()));
        return;
    }
    std::vector<ListedFile> rows;
    // Each path is split on its own because pickedFromPaths() keeps only the first path's folder:
    // "/a/x" and "/b/y" in one call would both end up in "/a". One path gives exactly one name, so
    // front() is there to take.
    for (const std::string& path : paths) {
        PickedFiles file = pickedFromPaths({path});
        rows.push_back({std::move(file.folder), std::move(file.names.front())});
    }
    // The list's path is made absolute first; a bare file name would otherwise give an empty
    // folder.
    m_files.replace(std::move(rows), pickedFromPaths({absolutePath(*list)}).folder);
    refresh();
}

void PackerWindow::OnSaveList()
{
    const std::optional<std::string> list = m_view.pickList(ListDialog::Save);
    if (!list)
        return;
    // A row's folder may be empty or relative, so the rows and the list file are all made
    // absolute, which lets writeList() compare them from the same base.
    std::vector<std::string> paths;
    for (const ListedFile& row : m_files.rows())
        paths.push_back(pathOf(row));
    try {
        filelist::writeList(absolutePath(*list), paths);
    } catch (const filelist::ListError& error) {
        m_view.showReport(messageReport(error.what()));
    }
}

void PackerWindow::dropFiles(std::span<const std::string> paths)
{
    run([&] { addDropped(paths); });
}

void PackerWindow::addDropped(std::span<const std::string> paths)
{
    std::vector<std::string> leftOut;
    // Adding one path at a time keeps each file's own folder, since a drop may hold files from
    // several.
    for (const std::string& path : paths) {
        if (platform::fileStatus(path).kind == platform::FileKind::RegularFile)
            m_files.add(pickedFromPaths({path}));
        else
            leftOut.emplace_back(platform::baseName(path));
    }
    // This has to come before showBudget() below, because refresh() writes the budget line itself
    // and would replace the text about what was left out.
    refresh(m_view.selectedRows());
    if (leftOut.empty())
        return;
    std::string text = "Left out " + std::to_string(leftOut.size()) + " of " +
                       std::to_string(paths.size()) + " dropped, not regular files: ";
    for (std::size_t i = 0; i < leftOut.size(); ++i)
        text += (i > 0 ? ", " : "") + leftOut[i];
    m_view.showBudget(text);
}

bool PackerWindow::listKey(const KeyPress& key)
{
    // The modifiers must match exactly: Shift+Delete or Ctrl+Alt+Up finds no command, `command`
    // stays 0, and false is returned without anything being run.
    const bool alone = !key.alt && !key.control && !key.shift;
    const bool withAlt = key.alt && !key.control && !key.shift;
    int command = 0;
    if (key.key == Key::Delete && alone)
        command = res::IDM_REMOVE;
    else if (key.key == Key::Up && withAlt)
        command = res::IDM_MOVE_UP;
    else if (key.key == Key::Down && withAlt)
        command = res::IDM_MOVE_DOWN;
    else if (key.key == Key::A && key.control && !key.alt && !key.shift)
        command = res::IDM_SELECT_ALL;
    return command != 0 && Dialog::command(command, Notification::Clicked);
}

std::vector<MenuEntry> PackerWindow::windowMenu() const
{
    const std::string_view about = res::loadString(res::IDS_ABOUT_MENU);
    if (about.empty())
        return {};
    return {{0, {}, false}, {static_cast<int>(res::IDM_ABOUT), about, true}};
}

std::vector<MenuEntry> PackerWindow::listMenu()
{
    const Selection selected = m_view.selectedRows();
    const bool listed = m_files.size() > 0;
    // With rows 0 and 2 of 4 selected, Move Up is disabled because row 0 is already first, while
    // Move Down is enabled because 2 + 1 < 4.
    std::vector<MenuEntry> menu = {
        {res::IDM_REMOVE, res::loadString(res::IDS_REMOVE), !selected.empty()},
        {res::IDM_MOVE_UP, res::loadString(res::IDS_MOVE_UP), canMoveUp(selected)},
        {res::IDM_MOVE_DOWN, res::loadString(res::IDS_MOVE_DOWN),
         canMoveDown(selected, m_files.size())},
        {res::IDM_CLEAR_LIST, res::loadString(res::IDS_CLEAR_LIST), listed},
        {res::IDM_OPEN_LIST, res::loadString(res::IDS_OPEN_LIST), true},
        {res::IDM_SAVE_LIST, res::loadString(res::IDS_SAVE_LIST), listed},
    };
    for (const MenuEntry& entry : windowMenu())
        menu.push_back(entry);
    return menu;
}

void PackerWindow::menuChosen(int command)
{
    // About has no row in kHandlerTable; onSystemCommand() handles it, as it does for the window
    // menu.
    if (command == static_cast<int>(res::IDM_ABOUT))
        systemCommand(res::IDM_ABOUT);
    else
        Dialog::command(command, Notification::Clicked);
}

void PackerWindow::refresh(const Selection& selection)
{
    // The list, `weighed` and budget.rowReasons are read below with one index, so they must keep
    // the same order and have an entry for every row.
    const std::vector<WeighedFile> weighed = weighRows(m_files.rows());
    const Budget budget = weighList(weighed);
    std::vector<ShownRow> rows;
    rows.reserve(weighed.size());
    for (std::size_t row = 0; row < weighed.size(); ++row)
        rows.push_back(
            {listText(m_files[row]), sizeText(weighed[row].status), budget.rowReasons[row]});
    // The rows go in before the selection, whose indices refer to the new rows.
    m_view.showRows(rows);
    m_view.selectRows(selection);
    // A list that cannot be packed says why; one that can, what its pages would miss, which
    // takes the whole line so that the first reference shows.
    const std::string references = budget.fits ? referenceSummary(m_files.rows()) : std::string();
    m_view.showBudget(references.empty() ? budget.text : references);
}

bool PackerWindow::onSystemCommand(unsigned id)
{
    // Windows uses the low four bits of a system command id internally, so the id is masked before
    // it is compared.
    if ((id & kSystemCommandMask) != res::IDM_ABOUT)
        return false;
    m_view.showAbout();
    return true;
}

}  // namespace window
