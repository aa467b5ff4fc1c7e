// Gifts: each person who receives no gift needs one change: a second giver
// of someone who receives several gives to that person instead, never to
// himself.
#include <iostream>
#include <vector>

int main() {
    int n;
    std::cin >> n;
    std::vector<int> to(n + 1), kept(n + 1, 0);
    std::vector<int> extra, lonely;
    for (int i = 1; i <= n; ++i) std::cin >> to[i];
    for (int i = 1; i <= n; ++i) {
        if (kept[to[i]]) extra.push_back(i);
        else kept[to[i]] = i;
    }
    for (int r = 1; r <= n; ++r)
        if (!kept[r]) lonely.push_back(r);
    for (size_t i = 0; i < extra.size(); ++i) {
        if (extra[i] != lonely[i]) continue;
        if (extra.size() > 1) {
            std::swap(lonely[i], lonely[(i + 1) % lonely.size()]);
        } else {  // the one who keeps his receiver gives up instead
            const int keeper = kept[to[extra[i]]];
            kept[to[extra[i]]] = extra[i];
            extra[i] = keeper;
        }
    }
    std::cout << extra.size() << "\n";
    for (size_t i = 0; i < extra.size(); ++i) std::cout << extra[i] << " " << lonely[i] << "\n";
}
