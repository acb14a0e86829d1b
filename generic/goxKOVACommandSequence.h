#pragma once
// A command sequence as the generic layer sees it: every change to a document runs inside one,
// which is ended when the work succeeded and otherwise undone when the object is destroyed.
// Obtained from the page factory; the host layer implements it.
class goxKOVACommandSequence {
public:
    virtual ~goxKOVACommandSequence();
    // Ends the sequence successfully.
    virtual void normalEnd();
    // Sets a rollback mark and returns its number.
    virtual int markRollbackState();
    // Undoes everything done after the mark.
    virtual void rollback(unsigned long mark);
};
