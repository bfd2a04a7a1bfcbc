// Does nothing, linked like velto: the cost of starting a process with velto's libraries, which the
// start-up figure is measured against.
int main() {
    return 0;
}
