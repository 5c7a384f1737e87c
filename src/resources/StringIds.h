// Ids of the numbered texts that many parts of the program use.
#pragma once

namespace StringId {
inline constexpr int NoData = 194;          // "Нет данных": the value of a parameter not read yet
inline constexpr int NotInitialised = 195;  // a write refused because the value is "Нет данных"
inline constexpr int Undecodable = 196;     // "Не могу раскодировать ответ"
inline constexpr int Timeout = 197;         // "Таймаут при передаче данных (нет связи)"
inline constexpr int UnknownType = 199;     // "неизвестен": the type text of a parameter made by name
inline constexpr int CompareNote = 200;     // "Знач-е в приборе:": the start of a comparison note
}  // namespace StringId
