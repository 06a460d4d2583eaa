// Stands in for a registry editor that imports nothing and still answers success, as one that a
// policy stops does: whatever it is given, it exits with 0.
int main() {
    return 0;
}
