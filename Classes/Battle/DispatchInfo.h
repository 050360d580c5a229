#pragma once

// An order to send soldiers from one tower to another.
struct DispatchInfo {
    // 0 none (no order, or it was stopped), 1 to a tower of the sender's own side (reinforce or answer a help
    // request), 2 to attack a tower of another side.
    int dispatchType = 0;
    int fromTowerId = -1; // the sending tower; -1 none
    int toTowerId = -1;   // the receiving tower; -1 none
};
