// Description texts of the view's tests.
#pragma once

namespace TestDescriptions {

// The device's network settings, a branch of settings of every kind, and polled values with bit rows.
inline constexpr const char* kSettings = R"(
type Четности Отсутствует Четность Нечетность
type Длины 7 8
type Стопы 1 2
type Длины_адреса 8 11
type Режимы Выкл Вкл Авто_режим
parameter Addr 1 int Адрес
parameter A.Len 1 Длины_адреса Длина_адреса
parameter PrtY 1 Четности Контроль_четности
parameter LEn 1 Длины Длина_слова
parameter Sbit 1 Стопы Стоп-биты
parameter 0x0010 1 int Номер_диапазона
rule 0x0010 0 8
parameter 0x0011 2 float Уставка
rule 0x0011 -40 100.5
parameter 0x0012 1 Режимы Режим_работы
parameter !0x0013 1 int Заводской_номер
parameter CHAr* 2 name Сетевое_имя
parameter 0x0020 1 int Без_границ
parameter 0x0102 1 int Температура
rule 0x0102 -4000 10000
parameter 0x0103 1 int Влажность
parameter srd 1 int Статус_измерения
parameter r.cn 1 int Входы
parameter Rd.St 1 int Состояние
branch Сетевые_параметры 1 4 4 Addr A.Len PrtY LEn Sbit
branch Настройки 1 2 3 0x0010 0x0011 0x0012 !0x0013 CHAr* 0x0020
branch Входы_прибора 1 7 7 r.cn
branch Состояние_прибора 1 7 7 Rd.St
root Прибор 1 1 1 Сетевые_параметры Настройки
scanners Текущие_измерения 1 26 26 0x0102 0x0103 srd Входы_прибора Состояние_прибора
)";

// Three levels whose names carry numbers, one of them longer than any integer holds.
inline constexpr const char* kNumbered = R"(
parameter 0x0001 1 int Канал_10
parameter 0x0002 1 int Канал_2
parameter 0x0003 1 int Канал_123456789012345678901234567890
parameter 0x0004 1 int Канал_9
branch Узел_10 1 2 3 0x0001 0x0002
branch Узел_2 1 2 3 0x0003 0x0004
branch Группа_2 1 5 5 Узел_10 Узел_2
branch Группа_10 1 5 5 0x0001
branch Группа_1 1 5 5 0x0002 0x0003
root Прибор 1 1 1 Группа_2 Группа_10 Группа_1
)";

// Branches in a row for the search of problem parameters: each has parameters of its own.
inline constexpr const char* kProblems = R"(
parameter 0x0001 1 int Первый
parameter 0x0002 1 int Второй
parameter 0x0003 1 int Третий
parameter 0x0004 1 int Четвертый
parameter 0x0005 1 int Пятый
parameter 0x0006 1 int Шестой
branch Ветвь_А 1 2 3 0x0001 0x0002
branch Ветвь_Б 1 2 3 0x0003 0x0004
branch Ветвь_В 1 2 3 0x0005 0x0006
root Прибор 1 1 1 Ветвь_А Ветвь_Б Ветвь_В
)";

// Problems at every depth: the device's own rows before and after its branches, a sub-branch between a
// branch's own rows, branches of one parameter (shown as that parameter's row) and a polled value.
inline constexpr const char* kProblemWalk = R"(
parameter 0x0001 1 int Первый
parameter 0x0002 1 int Второй
parameter 0x0003 1 int Третий
parameter 0x0004 1 int Четвертый
parameter 0x0005 1 int Пятый
parameter 0x0006 1 int Шестой
parameter 0x0007 1 int Седьмой
parameter 0x0008 1 int Восьмой
parameter 0x0102 1 int Температура
branch Ветвь_А1 1 2 3 0x0003 0x0004
branch Ветвь_А 1 2 3 0x0002 Ветвь_А1 0x0005
branch Ветвь_Б 1 2 3 0x0006
branch Ветвь_В 1 2 3 0x0007
root Прибор 1 1 1 0x0001 Ветвь_А Ветвь_Б Ветвь_В 0x0008
scanners Текущие_измерения 1 26 26 0x0102
)";

// Polled values the device only reports, as the shipped descriptions have them.
inline constexpr const char* kReadOnlyPolled = R"(
parameter !0x0102 1 int Температура noattr
parameter !0x0103 1 int Влажность noattr
branch Измерения 1 2 3 !0x0102 !0x0103
root Прибор 1 1 1 Измерения
scanners Текущие_измерения 1 26 26 !0x0102 !0x0103
)";

// A port setting among the device's parameters, its list naming a port long gone.
inline constexpr const char* kPortSetting = R"(
type Порты ttyGONE7
parameter Port 1 Порты Порт
branch Связь 1 2 3 Port
root Прибор 1 1 1 Связь
)";

}  // namespace TestDescriptions
