// A node of a parameter tree built from the description.
//
// A branch goes through three stages. Declared: the description language gave it templates, children and
// the order in which its line listed them, but no parameters. Instantiated: Instantiate has turned every
// template into a live Parameter with its linear index and given the branch its display name (run once,
// on the copies that hang in a tree). Shown: InsertIntoView has inserted its rows.
#pragma once

#include "DescRecords.h"
#include "InvisibleElement.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DescBranch : public Elements::InvisibleElement {
public:
    static const RuntimeClass classDescBranch;  // schema 3

    // The device link's "POUt" parameters by linear index.
    using PoutTable = std::array<Parameter*, 8>;

    DescBranch();
    DescBranch(std::string name, int multiplicity, int indexBase, int imageIndex, int selectedImageIndex);
    // Deep copy of a declared branch: numbers, name, templates, children and order; no parameters.
    DescBranch(const DescBranch& other);
    DescBranch& operator=(const DescBranch&) = delete;
    ~DescBranch() override;

    const RuntimeClass& GetRuntimeClass() const override { return classDescBranch; }

    // The branch record of the configuration file: name, own parameters under their keys, multiplicity,
    // index base, then each child's record. Loading fills a tree of the same shape.
    void Serialize(ArchiveWriter& archive) const override;
    void Serialize(ArchiveReader& archive) override;

    // A branch makes its parameters in Instantiate.
    void InitParameters() override {}

    // Own parameters first, then the children depth first; {0, 0} when the stop event is already set.
    Counts CompareWithDevice(DeviceLink& device) override;
    Counts ReadFromDevice(DeviceLink& device) override;
    Counts WriteToDevice(DeviceLink& device, int mode) override;
    void ResetValues() override;

    int GetImageIndex() const override { return m_imageIndex; }
    int GetSelectedImageIndex() const override { return m_selectedImageIndex; }
    bool IsBranch() const override { return true; }

    // Makes the live parameters of this branch and its subtree; returns the extent (the index range the
    // branch's instances take up). `pout` receives the parameters named "POUt".
    int Instantiate(PoutTable& pout, bool forceIndex, int parentIndex);

    // Inserts the branch row and, in description order, its parameter rows and its children; returns the
    // branch row (null when the control refused it).
    TreeList::Item InsertIntoView(TreeList::TreeRows& rows, TreeList::Item parent, bool showIndex);

    // No child and exactly one parameter: shown as that parameter's row only.
    bool IsSingleParameter() const;
    ModelObject* GetSingleParameterOrSelf();

    // Parameters a bulk operation of this mode goes through (write modes as in WriteToDevice; every
    // parameter for mode > 0).
    int CountForProgress(int mode) const;

    // ---- polled-values tree ----
    void InitScanTimers();
    // Appends every parameter with a scan timer, in tree order; returns how many.
    int CollectScanners(std::vector<Parameter*>& list) const;
    // 1 some parameter of the subtree is polling, else 0 some has a scan timer, else -1.
    int GetScanState() const;

    // ---- look-up ----
    using ObjectWithParameters::FindParameter;
    // The first parameter of that name whose linear index is `linearIndex`, searching depth first.
    Parameter* FindParameter(const std::string& name, int linearIndex) const;
    // Visits the first parameter of that name in each branch of the subtree. With a map or `highest` the
    // result is null and the outputs tell: the map by 16-bit linear index, the highest index, and in
    // `firstStep` (only with `highest`, while still 0) the step between the instances' indexes.
    Parameter* FindParameterEx(const std::string& name, std::map<std::uint16_t, Parameter*>* map, int* highest,
                               int* firstStep, int linearIndex) const;

    // The key of a parameter in the branch record: linear index (0xFFFF when not indexed) in the high 16
    // bits, the register read from the name in the low 16.
    static std::uint32_t RecordKey(const Parameter& parameter);

    // How many instances the description line made; which one this is (1 to multiplicity).
    std::int32_t m_multiplicity = 0;
    std::int32_t m_indexBase = 0;
    std::int32_t m_imageIndex = 0;
    std::int32_t m_selectedImageIndex = 0;
    std::vector<DescParameter> m_templates;
    std::vector<std::unique_ptr<DescBranch>> m_children;
    // One entry per template or child in the order of the description line: false the next template,
    // true the next child.
    std::vector<bool> m_order;

private:
    // Adds the counts of the walk over every child, in list order.
    Counts WithChildren(Counts counts, const std::function<Counts(DescBranch&)>& walk);
    Parameter* MatchStoredParameter(std::uint32_t key, const ArchiveReader& archive,
                                    const std::vector<bool>& loaded) const;
    void InsertSubRows(TreeList::TreeRows& rows, const Parameter& parameter, TreeList::Item row) const;
};
