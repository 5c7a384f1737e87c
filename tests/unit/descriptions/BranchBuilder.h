// Declared branches for tests, put together as the description language would.
#pragma once

#include "model/DescBranch.h"

#include <memory>
#include <string>

inline DescParameter Template(const std::string& name, const std::string& type = "int",
                              const std::string& comment = "Комментарий") {
    DescParameter t;
    t.m_name = name;
    t.m_type = type;
    t.m_comment = comment;
    t.m_registerCount = 1;
    return t;
}

inline std::unique_ptr<DescBranch> Declared(const std::string& name, int multiplicity = 1, int indexBase = 1) {
    return std::make_unique<DescBranch>(name, multiplicity, indexBase, 5, 6);
}

inline DescBranch& With(DescBranch& branch, const DescParameter& t) {
    branch.m_templates.push_back(t);
    branch.m_order.push_back(false);
    return branch;
}

inline DescBranch& With(DescBranch& branch, std::unique_ptr<DescBranch> child) {
    branch.m_children.push_back(std::move(child));
    branch.m_order.push_back(true);
    return branch;
}

// The instances 1 to `count` of a branch line, each a copy of `prototype` with its index base.
inline void WithInstances(DescBranch& parent, const DescBranch& prototype, int count) {
    for (int i = 1; i <= count; ++i) {
        auto copy = std::make_unique<DescBranch>(prototype);
        copy->m_multiplicity = count;
        copy->m_indexBase = i;
        With(parent, std::move(copy));
    }
}
