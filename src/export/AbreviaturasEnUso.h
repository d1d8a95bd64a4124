#pragma once
#include "text/Texto.h"

#include <string>
#include <unordered_set>

// The abbreviations a step has handed out so far. Two that differ only in case are the same one (gla and
// GLA), accented letters included, as the timetable product does not tell them apart.
class AbreviaturasEnUso {
public:
    bool contiene(const std::string& abreviatura) const
    {
        return enUso_.count(MayusculasWindows1252(abreviatura)) > 0;
    }
    void anotar(const std::string& abreviatura) { enUso_.insert(MayusculasWindows1252(abreviatura)); }

private:
    std::unordered_set<std::string> enUso_; // in capitals
};
