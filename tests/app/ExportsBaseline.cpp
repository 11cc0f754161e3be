// A program with nothing of its own: what it exports, every program linked the same way exports.
int main() {
    return 0;
}
