// The program's numbered texts. Command ids double as the ids of their status prompts and tooltips.
#pragma once

#include <string>

namespace Resources {

// The text of an id, UTF-8; empty when the table has no such id, so a missing text shows as nothing.
const std::string& String(int id);

bool HasString(int id);

// Every id of the table, ascending (for the table's own checks).
int StringCount();
int StringIdAt(int position);

}  // namespace Resources
