// Ids of the numbered texts that many parts of the program use.
#pragma once

inline constexpr int kStringConfigurator = 130;        // "Конфигуратор"
inline constexpr int kStringResetFailedCaption = 148;  // "Ошибка сброса параметров"
inline constexpr int kStringParameterError = 149;      // "Ошибка параметра"
inline constexpr int kStringEditable = 156;            // "Редактируемый"
inline constexpr int kStringNotEditable = 157;         // "Не редактируемый"
inline constexpr int kStringMaker = 158;               // "Фирма"
inline constexpr int kStringUser = 159;                // "Пользователь"
inline constexpr int kStringNoTree = 170;              // "Дерево не определено"
inline constexpr int kStringResetDone = 172;           // "Параметры в приборе были успешно сброшены ...": read them?
inline constexpr int kStringInitFailed = 179;          // "Комманда INIT вернула ошибку:\n"
inline constexpr int kStringNotAConfiguration = 185;   // "Произошла ошибка при чтении файла! ...": not this program's
inline constexpr int kStringNoData = 194;              // "Нет данных": the value of a parameter not read yet
inline constexpr int kStringNotInitialised = 195;      // a write refused because the value is "Нет данных"
inline constexpr int kStringUndecodable = 196;         // "Не могу раскодировать ответ"
inline constexpr int kStringTimeout = 197;             // "Таймаут при передаче данных (нет связи)"
inline constexpr int kStringUnknownType = 199;         // "неизвестен": the type text of a parameter made by name
inline constexpr int kStringCompareNote = 200;         // "Знач-е в приборе:": the start of a comparison note
inline constexpr int kStringConnected = 207;           // "Связь с прибором установлена!"
inline constexpr int kStringValue = 211;               // "Значение"
inline constexpr int kStringRefused = 219;             // "Параметру '%s' (%s)\nне может быть присвоено значение '%s'."
inline constexpr int kStringNotConnected = 262;        // "Не удалось установить связь с прибором!"
