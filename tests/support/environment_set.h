// Sets an environment variable for one scope and puts back what it was, also when an assertion
// ends the test early.
#pragma once

#include <cstdlib>
#include <string>

struct EnvironmentSet {
    std::string name;
    bool had;
    std::string old;
    // A null value unsets the variable.
    EnvironmentSet(const char* variable, const char* value) : name(variable) {
        const char* previous = std::getenv(variable);
        had = previous != nullptr;
        if (had) old = previous;
        if (value)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    }
    ~EnvironmentSet() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    EnvironmentSet(const EnvironmentSet&) = delete;
    EnvironmentSet& operator=(const EnvironmentSet&) = delete;
};
