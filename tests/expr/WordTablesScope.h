#pragma once
// For its lifetime, the engine's number-word tables hold the constant texts
// the engine start copies into them; the previous contents come back after.
#include <algorithm>
#include <array>
#include <string>

#include "model/Constants.h"
#include "model/EngineState.h"

namespace zn::test {

class WordTablesScope {
public:
    WordTablesScope() : units_(UnitWords), tens_(TenWords), large_(LargeNumberWords)
    {
        std::copy(UnitWordTexts.begin(), UnitWordTexts.end(), UnitWords.begin());
        std::copy(TenWordTexts.begin(), TenWordTexts.end(), TenWords.begin());
        std::copy(LargeNumberWordTexts.begin(), LargeNumberWordTexts.end(), LargeNumberWords.begin());
    }
    ~WordTablesScope()
    {
        UnitWords = units_;
        TenWords = tens_;
        LargeNumberWords = large_;
    }
    WordTablesScope(const WordTablesScope&) = delete;
    WordTablesScope& operator=(const WordTablesScope&) = delete;

private:
    std::array<std::string, 20> units_;
    std::array<std::string, 10> tens_;
    std::array<std::string, 10> large_;
};

} // namespace zn::test
