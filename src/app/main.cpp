#include <cstdio>

int main() {
    std::fputs("ramyard: not built yet\n", stderr);
    return 2;
}
