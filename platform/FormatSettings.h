#pragma once
// Regional settings for number, currency and date texts. The program uses one
// process-wide instance with Italian defaults; formatting code may change a
// field for one call and must restore it afterwards.
#include <array>
#include <string>

namespace zn {

struct FormatSettings {
    std::string DecimalSeparator = ",";
    std::string ThousandSeparator = ".";
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongDateFormat = "dddd d mmmm yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "";
    std::string TimePMString = "";
    std::array<std::string, 12> LongMonthNames{"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno",
                                               "luglio", "agosto", "settembre", "ottobre", "novembre", "dicembre"};
    std::array<std::string, 12> ShortMonthNames{"gen", "feb", "mar", "apr", "mag", "giu",
                                                "lug", "ago", "set", "ott", "nov", "dic"};
    // Index 0 is Sunday.
    std::array<std::string, 7> LongDayNames{"domenica", "lunedì", "martedì", "mercoledì",
                                            "giovedì", "venerdì", "sabato"};
    std::array<std::string, 7> ShortDayNames{"dom", "lun", "mar", "mer", "gio", "ven", "sab"};
    std::string CurrencyString = "€";
    int CurrencyFormat = 2;     // positive amounts: "€ 1"
    int NegCurrFormat = 12;     // negative amounts: "€ -1"
    int CurrencyDecimals = 2;
};

// The process-wide settings.
FormatSettings& formatSettings();

// Restores the process-wide settings on scope exit.
class FormatSettingsGuard {
public:
    FormatSettingsGuard() : saved_(formatSettings()) {}
    ~FormatSettingsGuard() { formatSettings() = saved_; }
    FormatSettingsGuard(const FormatSettingsGuard&) = delete;
    FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;
private:
    FormatSettings saved_;
};

} // namespace zn
