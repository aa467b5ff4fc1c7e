// Flights: the longest journey from city 1, counted in cities; every flight
// leads to a city of a higher number, so the cities are taken from the last.
#include <iostream>
#include <vector>

int main() {
    int n, m;
    std::cin >> n >> m;
    std::vector<int> from(m + 1), to(m + 1);
    for (int i = 1; i <= m; ++i) std::cin >> from[i] >> to[i];
    std::vector<int> best(n + 2, 1), next(n + 2, 0);  // cities from c on, and the flight taken
    for (int c = n; c >= 1; --c)
        for (int i = 1; i <= m; ++i)
            if (from[i] == c && to[i] > c && best[to[i]] + 1 > best[c]) {
                best[c] = best[to[i]] + 1;
                next[c] = i;
            }
    std::cout << best[1] << "\n";
    for (int c = 1; next[c]; c = to[next[c]]) std::cout << next[c] << " ";
    std::cout << "\n";
}
