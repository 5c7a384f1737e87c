/*
 * Tests a branch tree from its declaration to its use: instantiation, look-up, walks over a
 * device, polling and rows in a tree view. The builder helpers declare branches with templates,
 * and Tree instantiates them, which turns templates into parameters and settles names and indexes.
 * Later calls work on those parameters, so they need an instantiated tree. Fakes stand in for the
 * device link and the row view and record what the branch asked of them, so the order of calls and
 * rows can be compared directly.
 */
#include "model/DescBranch.h"

#include "BranchBuilder.h"
#include "fakes/FakeDeviceLink.h"
#include "fakes/FakeTreeRows.h"
#include "fakes/RecordingUserInterface.h"

#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"

#include <gtest/gtest.h>

namespace {

// Instantiates a tree the way the loader does, keeping the "POUt" table alive beside it.
struct Tree {
    explicit Tree(std::unique_ptr<DescBranch> top, bool force = false, int parentIndex = 0) : root(std::move(top)) {
        extent = root->Instantiate(pout, force, parentIndex);
    }
    // Parameters named POUt keep a pointer to their slot here and clear it when they are
    // destroyed. Members are destroyed in reverse order, so the table must stay declared before
    // root to outlive them.
    DescBranch::PoutTable pout{};
    std::unique_ptr<DescBranch> root;
    int extent = 0;
};

// The calls a walk made, as "read R1", "write A2", ...
std::vector<std::string> Calls(const FakeDeviceLink& link) {
    std::vector<std::string> calls;
    for (const auto& c : link.calls) {
        const char* op = c.op == FakeDeviceLink::Op::Read    ? "read"
                         : c.op == FakeDeviceLink::Op::Write ? "write"
                         : c.op == FakeDeviceLink::Op::Compare ? "compare"
                                                               : "transfer";
        calls.push_back(std::string(op) + " " + c.name);
    }
    return calls;
}

std::vector<std::string> Names(const std::vector<FakeTreeRows::Row*>& rows) {
    std::vector<std::string> names;
    for (auto* r : rows) names.push_back(r->texts[0]);
    return names;
}

}  // namespace

// ---- instantiation ----

TEST(DescBranchInstantiate, NamesIndexBasesIndexesAndExtents) {
    struct Case {
        const char* what;
        const char* name;
        int multiplicity, indexBase;
        bool force;
        int parentIndex;
        const char* displayName;
        int finalBase;
        bool indexed;
        int linearIndex;
        int extent;
    };
    // The linear index is parentIndex * multiplicity + (indexBase - 1), before suffixes: under
    // parent 1, instance 2 of 3 gets 1 * 3 + 1 = 4. A "*" suffix multiplies and a "+" suffix then
    // adds: "+1*2" on index 0 gives 0 * 2 + 1 = 1, where adding first would give 2. With count 1
    // and no force the index stays 0 and unused. The additional elements are numbered from 9 in
    // the name and index base, while their linear index still starts at 0.
    const Case cases[] = {
        {"count 4, first", "Канал", 4, 1, false, 0, "Канал 1", 1, true, 0, 4},
        {"count 4, last", "Канал", 4, 4, false, 0, "Канал 4", 4, true, 3, 4},
        {"# replaced in place", "Канал_#_вход", 4, 2, false, 0, "Канал  2 вход", 2, true, 1, 4},
        {"additional element, first", "Состояние_дополнительного_ВЭ", 2, 1, false, 0, "Состояние дополнительного ВЭ 9",
         9, true, 0, 2},
        {"additional element, second", "Состояние_дополнительного_ВЭ", 2, 2, false, 0,
         "Состояние дополнительного ВЭ 10", 10, true, 1, 2},
        {"+2 of count 1", "Вход+2", 1, 1, false, 0, "Вход", 3, false, 0, 1},
        {"+2 with forced index", "Вход+2", 1, 1, true, 0, "Вход", 3, true, 2, 1},
        {"+2 of K20 keeps the base", "K20+2", 1, 1, true, 0, "K20", 1, true, 2, 1},
        {"*3 of the second instance", "Канал*3", 2, 2, false, 0, "Канал 2", 2, true, 3, 2},
        {"* before +", "Вход+1*2", 1, 1, true, 0, "Вход", 2, true, 1, 1},
        {"under a parent of index 1", "Канал", 3, 2, false, 1, "Канал 2", 2, true, 4, 3},
        {"count 1 is not indexed", "Сетевые_параметры", 1, 1, false, 0, "Сетевые параметры", 1, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto branch = Declared(c.name, c.multiplicity, c.indexBase);
        // Two templates keep the branch from being a single parameter, which would be treated
        // differently.
        With(*branch, Template("0x0005"));
        With(*branch, Template("0x0006"));
        Tree tree(std::move(branch), c.force, c.parentIndex);
        const DescBranch& b = *tree.root;
        EXPECT_EQ(b.m_name, c.displayName);
        EXPECT_EQ(b.m_indexBase, c.finalBase);
        EXPECT_EQ(tree.extent, c.extent);
        ASSERT_EQ(b.m_parameters.size(), 2u);
        for (const auto& p : b.m_parameters) {
            EXPECT_EQ(p->m_indexed != 0, c.indexed);
            EXPECT_EQ(p->m_linearIndex, c.linearIndex);
        }
    }
}

// Two blocks of three channels give an extent of 6. K in channel c of block b, both counted from
// 0, has index b * 3 + c. B belongs to the block itself but steps by the three channels below it,
// so its indexes are 0 and 3.
TEST(DescBranchInstantiate, OwnParametersStepByTheChildrenExtent) {
    auto block = Declared("Блок");
    With(*block, Template("B"));
    auto channel = Declared("Канал");
    With(*channel, Template("K"));
    // The block has to be complete before it is repeated in the root, so that both instances get
    // their channels.
    WithInstances(*block, *channel, 3);
    auto root = Declared("Прибор");
    With(*root, Template("R"));
    WithInstances(*root, *block, 2);
    Tree tree(std::move(root));

    EXPECT_EQ(tree.extent, 6);
    EXPECT_FALSE(tree.root->m_parameters[0]->m_indexed);
    struct Case {
        const char* name;
        std::vector<int> indexes;
        int highest, step;
    };
    const Case cases[] = {{"K", {0, 1, 2, 3, 4, 5}, 5, 1}, {"B", {0, 3}, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::uint16_t, Parameter*> map;
        int highest = 0, step = 0;
        // Given a map, the call collects the matches by linear index and returns no single
        // parameter. The map iterates in ascending order, so found can be compared with a sorted
        // list.
        EXPECT_EQ(tree.root->FindParameterEx(c.name, &map, &highest, &step, 0), nullptr);
        std::vector<int> found;
        for (const auto& [index, p] : map) {
            found.push_back(index);
            EXPECT_EQ(p->m_name, c.name);
        }
        EXPECT_EQ(found, c.indexes);
        EXPECT_EQ(highest, c.highest);
        EXPECT_EQ(step, c.step);
    }
    EXPECT_EQ(tree.root->m_children[1]->m_name, "Блок 2");
    EXPECT_EQ(tree.root->m_children[1]->m_children[2]->m_name, "Канал 3");
}

TEST(DescBranchInstantiate, TemplatesBecomeParameters) {
    struct Case {
        const char* typeText;
        const char* type;
        int decimals;
    };
    // The number after the colon becomes the decimals for some types only, and is then cut from
    // the type text. "int:4" and "string:2" keep their whole text and 0 decimals, as does
    // "Выкл:1:2", where the colons separate other things.
    const Case cases[] = {
        {"int:2", "int", 2},
        {"float:3", "float", 3},
        {"Stored_Dot::1", "Stored_Dot", 1},
        {"CLK_frm:2", "CLK_frm", 2},
        {"int:4", "int:4", 0},
        {"string:2", "string:2", 0},
        {"Выкл:1:2", "Выкл:1:2", 0},
        {"int", "int", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeText);
        auto branch = Declared("Ветвь");
        With(*branch, Template("0x0001", c.typeText));
        With(*branch, Template("0x0002"));
        Tree tree(std::move(branch));
        const Parameter& p = *tree.root->m_parameters[0];
        EXPECT_EQ(p.m_type, c.type);
        EXPECT_EQ(p.m_decimals, c.decimals);
    }

    // The leading "!" makes the parameter read-only and is dropped from the name. The register is
    // set to 7 on purpose to differ from the 5 in the name, so the check shows that the template's
    // field is used.
    DescParameter t = Template("!0x0005", "int", "Адрес_прибора");
    t.m_register = 7;
    t.m_registerCount = 2;
    t.m_min = -1.5;
    t.m_max = 2.5;
    t.m_attributes = 0;
    t.m_initialValue = "12";
    t.m_indexMode = 2;
    // Instance 2 of 2 gives linear index 1. The second template makes the comment come from the
    // template and not from the branch name.
    auto branch = Declared("Ветвь", 2, 2);
    With(*branch, t);
    With(*branch, Template("0x0002"));
    Tree tree(std::move(branch));
    const Parameter& p = *tree.root->m_parameters[0];
    EXPECT_EQ(p.m_name, "0x0005");
    EXPECT_EQ(p.m_editable, 0);
    EXPECT_EQ(p.m_comment, "Адрес прибора");
    EXPECT_EQ(p.m_register, 7);
    EXPECT_EQ(p.m_registerCount, 2);
    EXPECT_EQ(p.m_min, -1.5);
    EXPECT_EQ(p.m_max, 2.5);
    EXPECT_EQ(p.m_attributes, 0);
    EXPECT_EQ(p.m_initialValue, "12");
    EXPECT_EQ(p.m_indexMode, 2);
    EXPECT_EQ(p.m_linearIndex, 1);
}

// A branch with one parameter and no children stands for that parameter, so its name, with
// underscores as spaces, replaces the template's comment. The root also has one parameter of its
// own, but its child keeps it from counting as single.
TEST(DescBranchInstantiate, ASingleParameterTakesTheBranchName) {
    auto root = Declared("Прибор");
    auto single = Declared("Адрес_в_сети");
    With(*single, Template("Addr", "int", "что-то"));
    With(*root, std::move(single));
    With(*root, Template("0x0001", "int", "Своё"));
    Tree tree(std::move(root));
    EXPECT_TRUE(tree.root->m_children[0]->IsSingleParameter());
    EXPECT_EQ(tree.root->m_children[0]->m_parameters[0]->m_comment, "Адрес в сети");
    EXPECT_EQ(tree.root->m_children[0]->GetSingleParameterOrSelf(), tree.root->m_children[0]->m_parameters[0].get());
    EXPECT_FALSE(tree.root->IsSingleParameter());
    EXPECT_EQ(tree.root->GetSingleParameterOrSelf(), tree.root.get());
    EXPECT_EQ(tree.root->m_parameters[0]->m_comment, "Своё");
}

TEST(DescBranchInstantiate, POUtParametersFillTheTableWithinItsEightSlots) {
    auto output = Declared("Выход");
    With(*output, Template("POUt"));
    auto root = Declared("Прибор");
    // Nine instances for eight slots: the last must be left without a slot rather than written
    // past the end of the table.
    WithInstances(*root, *output, 9);
    auto tree = std::make_unique<Tree>(std::move(root));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Parameter* p = tree->root->m_children[i]->m_parameters[0].get();
        EXPECT_EQ(tree->pout[i], p);
        EXPECT_EQ(p->m_poutSlot, &tree->pout[i]);
    }
    EXPECT_EQ(tree->root->m_children[8]->m_parameters[0]->m_poutSlot, nullptr);

    // A parameter that leaves the tree leaves no pointer behind.
    tree->root->m_children[3].reset();
    EXPECT_EQ(tree->pout[3], nullptr);
}

// The factory makes the blank object that a load from an archive then fills, so count and index
// base are 0 here.
TEST(DescBranch, AnArchiveMakesAnEmptyBranch) {
    std::unique_ptr<ModelObject> made(DescBranch::classDescBranch.create());
    auto* branch = dynamic_cast<DescBranch*>(made.get());
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->m_name, "");
    EXPECT_EQ(branch->m_multiplicity, 0);
    EXPECT_EQ(branch->m_indexBase, 0);
    EXPECT_TRUE(branch->IsBranch());
    RegisterModelClasses();
    // Compared by address: looking the name up must give the very same descriptor, not an equal
    // one.
    EXPECT_EQ(RuntimeClass::FromName("DescBranch"), &DescBranch::classDescBranch);
}

TEST(DescBranch, DeepCopyCopiesTheDeclarationOnly) {
    auto root = Declared("Прибор", 3, 2);
    With(*root, Template("0x0001"));
    auto child = Declared("Канал");
    With(*child, Template("0x0002"));
    With(*root, std::move(child));
    With(*root, Template("0x0003"));
    DescBranch copy(*root);
    EXPECT_EQ(copy.m_name, "Прибор");
    EXPECT_EQ(copy.m_multiplicity, 3);
    EXPECT_EQ(copy.m_indexBase, 2);
    EXPECT_EQ(copy.m_imageIndex, 5);
    EXPECT_EQ(copy.m_selectedImageIndex, 6);
    // False stands for a template and true for a child, in the order they were declared. This is
    // what lets the two separate lists be put back into their original sequence.
    EXPECT_EQ(copy.m_order, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(copy.m_children.size(), 1u);
    // The child must be a new object; sharing it would tie the copy to the original's instances.
    EXPECT_NE(copy.m_children[0].get(), root->m_children[0].get());
    EXPECT_EQ(copy.m_children[0]->m_templates[0].m_name, "0x0002");
    EXPECT_EQ(copy.m_templates.size(), 2u);
}

// ---- look-up ----

TEST(DescBranch, FindParameterByNameAndLinearIndex) {
    auto channel = Declared("Канал");
    With(*channel, Template("0x0015"));
    auto root = Declared("Прибор");
    With(*root, Template("0x0015"));
    WithInstances(*root, *channel, 6);
    Tree tree(std::move(root));
    // The root's parameter and that of the first channel both have linear index 0; the root's own
    // one is found first.
    EXPECT_EQ(tree.root->FindParameter("0x0015", 0), tree.root->m_parameters[0].get());
    // The name is matched without regard to case, and index 5 is the sixth channel. Index 6 is one
    // past the last.
    EXPECT_EQ(tree.root->FindParameter("0X0015", 5), tree.root->m_children[5]->m_parameters[0].get());
    EXPECT_EQ(tree.root->FindParameter("0x0015", 6), nullptr);
    EXPECT_EQ(tree.root->FindParameter("0x0016", 0), nullptr);
}

// ---- walks ----

namespace {

// R2 is declared after both children, so a walk in declaration order and one that takes own
// parameters first give different sequences. D sits inside A to tell depth-first from level by
// level.
Tree WalkTree() {
    auto root = Declared("Прибор");
    With(*root, Template("R1"));
    auto a = Declared("A");
    With(*a, Template("A1"));
    With(*a, Template("A2"));
    auto deep = Declared("D");
    With(*deep, Template("D1"));
    With(*a, std::move(deep));
    With(*root, std::move(a));
    auto b = Declared("B");
    With(*b, Template("B1"));
    With(*root, std::move(b));
    With(*root, Template("R2"));
    return Tree(std::move(root));
}

}  // namespace

TEST(DescBranchWalk, OwnParametersFirstThenChildrenDepthFirst) {
    Tree tree = WalkTree();
    FakeDeviceLink link;
    // A result of 2 counts as a failure but does not end the walk: six parameters are processed,
    // two of them failed.
    link.SetResult(FakeDeviceLink::Op::Read, "A2", 2);
    link.SetResult(FakeDeviceLink::Op::Read, "B1", 2);
    EXPECT_EQ(tree.root->ReadFromDevice(link), (ObjectWithParameters::Counts{6, 2}));
    EXPECT_EQ(Calls(link), (std::vector<std::string>{"read R1", "read R2", "read A1", "read A2", "read D1", "read B1"}));
    // One log line per branch, in the order visited: root, A, D, B.
    EXPECT_EQ(link.log.size(), 4u);
    EXPECT_NE(link.log[1].find("'A'"), std::string::npos);
    EXPECT_NE(link.log[2].find("'D'"), std::string::npos);
}

TEST(DescBranchWalk, TheStopEventEndsTheWalkAtTheNextBranch) {
    struct Case {
        const char* what;
        bool stopAtStart;
        const char* stopAfter;
        std::vector<std::string> calls;
    };
    // The stop is checked on entering a branch and not between its parameters. When it comes
    // during A1, A2 is still read, but D and B are not entered. The empty name in stopAfter
    // matches no parameter.
    const Case cases[] = {
        {"stopped before the start", true, "", {}},
        {"stopped inside A", false, "A1", {"read R1", "read R2", "read A1", "read A2"}},
        {"stopped in the last branch", false, "B1", {"read R1", "read R2", "read A1", "read A2", "read D1", "read B1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree = WalkTree();
        FakeDeviceLink link;
        link.stop = c.stopAtStart;
        link.StopDuring(FakeDeviceLink::Op::Read, c.stopAfter);
        auto counts = tree.root->ReadFromDevice(link);
        EXPECT_EQ(Calls(link), c.calls);
        EXPECT_EQ(counts.processed, static_cast<int>(c.calls.size()));
        if (c.stopAtStart) {
            EXPECT_TRUE(link.log.empty());
        }
    }

    Tree tree = WalkTree();
    FakeDeviceLink link;
    link.stop = true;
    EXPECT_EQ(tree.root->WriteToDevice(link, 1), ObjectWithParameters::Counts{});
    EXPECT_EQ(tree.root->CompareWithDevice(link), ObjectWithParameters::Counts{});
    EXPECT_TRUE(link.calls.empty());
}

TEST(DescBranchWalk, WriteModesAndProgressCounts) {
    Tree tree = WalkTree();
    Parameter* d1 = tree.root->FindParameter("D1", 0);
    Parameter* r2 = tree.root->FindParameter("R2", 0);
    Parameter* b1 = tree.root->FindParameter("B1", 0);
    // D1 is marked by its value and B1 by its attributes; mode 0 has to pick up both kinds of
    // change.
    d1->m_changed = 1;
    b1->m_attrChanged = 1;
    r2->m_initialValue = "5";
    b1->m_initialValue = "1";

    struct Case {
        int mode;
        int progress;
        std::vector<std::string> calls;
    };
    // Mode 1 writes everything, 0 what has changed, and -1 what has an initial value. The cases
    // share one tree, so mode 0 relies on the marks still being set after the full write to the
    // fake link.
    const Case cases[] = {
        {1, 6, {"write R1", "write R2", "write A1", "write A2", "write D1", "write B1"}},
        {0, 2, {"write D1", "write B1"}},
        {-1, 2, {"write R2", "write B1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The count made beforehand must equal the number processed, or a progress display would
        // stop short or overrun.
        EXPECT_EQ(tree.root->CountForProgress(c.mode), c.progress);
        FakeDeviceLink link;
        auto counts = tree.root->WriteToDevice(link, c.mode);
        EXPECT_EQ(Calls(link), c.calls);
        EXPECT_EQ(counts.processed, c.progress);
    }
}

TEST(DescBranchWalk, CompareAndResetCoverTheSubtree) {
    Tree tree = WalkTree();
    FakeDeviceLink link;
    link.SetResult(FakeDeviceLink::Op::Compare, "D1", 2);
    EXPECT_EQ(tree.root->CompareWithDevice(link).failed, 1);
    EXPECT_EQ(link.calls.size(), 6u);

    Parameter* d1 = tree.root->FindParameter("D1", 0);
    d1->m_value = "12";
    d1->m_changed = 1;
    // Called on the root while the parameter lies two levels down, so this also checks that the
    // reset descends. It clears the change mark along with the value.
    tree.root->ResetValues();
    EXPECT_EQ(d1->m_value, "Нет данных");
    EXPECT_FALSE(d1->IsChanged());
}

// ---- polled-values tree ----

TEST(DescBranchScan, TimersCollectionAndState) {
    Tree tree = WalkTree();
    // The state is -1 with no scan timers in the subtree, 0 with timers of which none is running,
    // and 1 as soon as one is scanning.
    EXPECT_EQ(tree.root->GetScanState(), -1);

    DescBranch& a = *tree.root->m_children[0];
    // Set before InitScanTimers, which copies the linear index into the tag.
    a.m_parameters[1]->m_linearIndex = 7;
    a.InitScanTimers();
    std::vector<Parameter*> scanners;
    // Collected from the root, yet just the three parameters under A appear, since R1, R2 and B1
    // were given no timers.
    EXPECT_EQ(tree.root->CollectScanners(scanners), 3);
    std::vector<std::string> names;
    for (Parameter* p : scanners) names.push_back(p->m_name);
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "D1"}));
    EXPECT_EQ(a.m_parameters[1]->m_tag, 7);

    EXPECT_EQ(tree.root->GetScanState(), 0);
    EXPECT_EQ(tree.root->m_children[1]->GetScanState(), -1);
    a.m_children[0]->m_parameters[0]->m_scanning = 1;
    EXPECT_EQ(tree.root->GetScanState(), 1);
}

// ---- rows ----

namespace {

// Names bits 0 and 1 and no others, so a status parameter should get exactly two rows below it.
class StatusBits : public DeviceModelHooks {
public:
    Parameter* SyncPairedParameter(Parameter&) override { return nullptr; }
    std::optional<std::string> GetStatusBitName(int bit) const override {
        if (bit < 2) return bit == 0 ? "Авария" : "Работа";
        return std::nullopt;
    }
};

}  // namespace

TEST(DescBranchRows, RowsFollowTheDescriptionOrder) {
    StatusBits model;
    // The device model has to be in place while the rows are built, because the names of the
    // status bits come from it.
    AppContext::Instance().m_currentDevice = &model;

    auto root = Declared("Прибор");
    With(*root, Template("R1"));
    auto codP = Declared("Пороги");
    With(*codP, Template("CodP"));
    With(*root, std::move(codP));
    With(*root, Template("R2"));
    auto status = Declared("Состояние");
    With(*status, Template("Rd.St"));
    With(*root, std::move(status));
    auto torque = Declared("ТОРК", 9, 9);
    With(*torque, Template("T1"));
    With(*torque, Template("T2"));
    With(*root, std::move(torque));
    Tree tree(std::move(root));

    FakeTreeRows rows;
    TreeList::Item top = tree.root->InsertIntoView(rows, nullptr, false);
    // Cleared before the first ASSERT, which could leave the test early and keep a pointer to the
    // destroyed local model.
    AppContext::Instance().m_currentDevice = nullptr;

    ASSERT_EQ(rows.TopLevel().size(), 1u);
    FakeTreeRows::Row* row = FakeTreeRows::RowOf(top);
    EXPECT_EQ(row->object, tree.root.get());
    EXPECT_EQ(row->image, 5);
    EXPECT_EQ(row->selectedImage, 6);
    // The rows follow the declaration, so R2 comes between the two branches, unlike in the walks,
    // where own parameters go first.
    EXPECT_EQ(Names(row->children),
              (std::vector<std::string>{"Комментарий", "Пороги", "Комментарий", "Состояние", "ТОРК 9"}));
    // A single-parameter branch has no row of its own: the row in its place refers to the
    // parameter directly.
    EXPECT_EQ(row->children[1]->object, tree.root->m_children[0]->m_parameters[0].get());
    EXPECT_EQ(row->children[1]->children.size(), 5u);
    EXPECT_EQ(Names(row->children[3]->children), (std::vector<std::string>{"Авария", "Работа"}));
    EXPECT_EQ(row->children[3]->children[0]->image, 38);

    FakeTreeRows::Row* torqueRow = row->children[4];
    // Two parameters were declared, and the row for the actuator type is put in front of them,
    // which makes three.
    ASSERT_EQ(torqueRow->children.size(), 3u);
    EXPECT_EQ(torqueRow->children[0]->texts[0], "Тип исполнительного механизма");
    EXPECT_EQ(torqueRow->children[0]->texts[2], "2 позиционный ИМ");
    EXPECT_EQ(torqueRow->children[0]->image, 30);
    EXPECT_EQ(tree.root->m_rowsShown, 2);
}
