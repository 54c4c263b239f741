#include "backends/web/web_units.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace webui {

namespace {
int lastId = 0;
std::unordered_map<int, Receiver*>& Receivers() {
    static std::unordered_map<int, Receiver*> receivers;
    return receivers;
}
std::vector<Presentable*>& Asked() {
    static std::vector<Presentable*> asked;
    return asked;
}
}  // namespace

Receiver::Receiver() : id_(++lastId) { Receivers()[id_] = this; }
Receiver::~Receiver() { Receivers().erase(id_); }

Receiver* Receiver::Find(int id) {
    const auto found = Receivers().find(id);
    return found == Receivers().end() ? nullptr : found->second;
}

Presentable::~Presentable() { std::erase(Asked(), this); }

void Presentable::AskPresent() {
    if (std::find(Asked().begin(), Asked().end(), this) == Asked().end()) Asked().push_back(this);
}

void PresentAll() {
    std::vector<Presentable*> asked;
    asked.swap(Asked());
    for (Presentable* p : asked) p->Present();
}

}  // namespace webui
