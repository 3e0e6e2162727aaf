#pragma once

class QAbstractItemModel;
class QObject;

// Qt's model tester on `model` for as long as the model lives: every signal
// the model sends is checked against the item-model contract, and a breach
// fails the running test.
void testModel(QAbstractItemModel *model);
// The same on every table model found under `root` (a window's grids and pick
// lists); returns how many were found.
int testTableModels(QObject *root);
