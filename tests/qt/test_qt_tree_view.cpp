// The Qt tree view driven by the engine, offscreen: what the user does in the widget reaches the
// engine, and what the engine does reaches the widget as the item model's own row signals, never
// a reset. Qt's model tester watches the model through every test and fails the test it runs in.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include "KelApplication.h"
#include "KelMetaClass.h"
#include "KelNavigController.h"
#include "KelQtTreeGraphNode.h"
#include "KelQtTreeModel.h"
#include "KelQtTreeView.h"
#include "KitModelObject.h"

// A model object whose children cannot be read once it is broken: GetChildren throws.
class BrokenModel : public KelINavigateObject {
  KEL_DECLARE_CLASS(BrokenModel)
 public:
  // Makes a new list on each call and keeps no pointer to it.
  KelListValKelUnicodeString* GetIdentifiers() override {
    auto* identifiers = new KelListValKelUnicodeString;
    identifiers->Append(KelUnicodeString("broken"));
    return identifiers;
  }
  KelListValKelBaseUnknown_var* GetChildren() override {
    // Fails only after Break, so the object can be shown as a root first and throw later, when the
    // user expands it.
    if (_broken) throw std::runtime_error("the disk is gone");
    return new KelListValKelBaseUnknown_var;
  }
  void Break() { _broken = true; }

 private:
  bool _broken = false;
};
KEL_IMPLEMENT_CLASS(BrokenModel, KelINavigateObject, KelTypeOfClass_Implementation, "KelNull", "QtTreeViewTest")

class QtTreeViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before and cleanup after each test function, and again for each row of a
  // data-driven one, so tests share no tree.
  void init();
  void cleanup();

  void expandingThroughTheWidgetMakesTheChildren();
  void collapsingThroughTheWidgetRemovesTheRows();
  void nodesTheEngineExpandsShowExpanded();
  void oneChangeAndOneEndOfTransactionUpdateOnlyThatRow();
  // Qt Test pairs a slot ending in _data with the slot of the same name: the first fills a table,
  // and the second runs once per row.
  void reorderMovesRowsWithoutReset_data();
  void reorderMovesRowsWithoutReset();
  void removedAndAddedChildrenAreRowSignals();
  void selectingInTheWidgetReachesTheEngine();
  void expansionIsRememberedAcrossARebuild();
  void aModelThatThrowsWhileTheUserExpandsIsReported();
  void theViewMayGoBeforeTheTree();
  void aHiddenNodeIsAHiddenRow();
  void iconAndShortHelpAreOneRowsData();
  void childNodesAreReadInRunsOfRows_data();
  void childNodesAreReadInRunsOfRows();

 private:
  // A root "Root" with one child per name, shown with the given depth.
  void Show(const std::vector<std::string>& names, int depth);
  // The index describes the rows as they are now. A QModelIndex does not follow later insertions,
  // removals or moves, so tests ask again after a change.
  QModelIndex Row(int row, const QModelIndex& parent = QModelIndex()) const {
    return _view->model()->index(row, 0, parent);
  }
  QString Text(const QModelIndex& index) const { return index.data().toString(); }
  QStringList Texts(const QModelIndex& parent) const;
  // The counters belong to the class and not to one controller, so tests note a value first and
  // check the difference.
  const KelArxCallbackStatistics& Statistics() const { return KelNavigController::GetCallbackStatistics(); }

  std::unique_ptr<KelApplication> _application;
  std::unique_ptr<KelQtTreeView> _view;
  std::unique_ptr<QAbstractItemModelTester> _tester;
  KelVar<KelNavigController> _controller;
  KelINavigContainer_var _container;
  KitModelObject_var _root;
  std::vector<KitModelObject_var> _children;
};

// Builds from the bottom up: the application, the view, the tester on the view's model, then the
// controller on the view's container. The wait for exposure matters because tests send real keys
// and clicks to the widget.
void QtTreeViewTest::init() {
  _application = std::make_unique<KelApplication>();
  _view = std::make_unique<KelQtTreeView>();
  _tester = std::make_unique<QAbstractItemModelTester>(_view->model(),
                                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
  _container = KelINavigContainer_var(_view->GetContainer());
  _controller = KelMake<KelNavigController>(_container, nullptr);
  _view->show();
  QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
}

// Lets go in the reverse order of init. The model handles, the controller and the container have
// to be released before the last check, since any object still alive then makes the test fail with
// a report of the classes concerned.
void QtTreeViewTest::cleanup() {
  _children.clear();
  _root = nullptr;
  _controller = nullptr;
  _container = nullptr;
  // The tester watches the view's model, so it goes before the view.
  _tester.reset();
  _view.reset();
  _application.reset();
  QVERIFY2(KelLiveObjectClasses().empty(), KelLiveObjectReport().c_str());
}

// The depth is set before the root is added. With depth 1 the root appears collapsed and has no
// rows beneath it; with depth 2 it is expanded and shows its children. The handles kept in _root
// and _children let a test change the model objects afterwards, and _children[i] is the object for
// names[i].
void QtTreeViewTest::Show(const std::vector<std::string>& names, int depth) {
  _root = KitModelObject::New({"Root"});
  for (const std::string& name : names) {
    _children.push_back(KitModelObject::New({name}));
    _root->AddChild(_children.back().get());
  }
  _controller->SetDepth(depth);
  _container->AddRoot(_root);
  _application->EndTransaction();
}

// Lists the texts in row order. A collapsed node gives an empty list even if its object has
// children, because their rows do not exist yet.
QStringList QtTreeViewTest::Texts(const QModelIndex& parent) const {
  QStringList texts;
  for (int row = 0; row < _view->model()->rowCount(parent); ++row) texts << Text(Row(row, parent));
  return texts;
}

void QtTreeViewTest::expandingThroughTheWidgetMakesTheChildren() {
  Show({"a", "b", "c"}, 1);
  // The object b gets its children while the root is still collapsed, so they are there to be
  // found when b is expanded further down.
  _children[1]->SetChildren({KitModelObject::New({"b1"}).get(), KitModelObject::New({"b2"}).get()});
  const QModelIndex root = Row(0);
  QCOMPARE(Text(root), QString("Root"));
  // Collapsed, with its activator: children to the widget, no rows yet.
  QVERIFY(_view->model()->hasChildren(root));
  QCOMPARE(_view->model()->rowCount(root), 0);

  QSignalSpy inserted(_view->model(), &QAbstractItemModel::rowsInserted);
  const int expandsBefore = Statistics().expand;
  // The user: the current row, then the right arrow key.
  _view->setCurrentIndex(root);
  QTest::keyClick(_view.get(), Qt::Key_Right);
  QCOMPARE(Statistics().expand, expandsBefore + 1);
  QCOMPARE(Texts(root), QStringList({"a", "b", "c"}));
  // Each child arrives with its own rowsInserted signal, so three children make three signals, not
  // one signal for a range.
  QCOMPARE(inserted.count(), 3);
  for (const QList<QVariant>& signal : inserted) QCOMPARE(signal.at(0).value<QModelIndex>(), root);
  QVERIFY(_view->isExpanded(root));
  QCOMPARE(_view->model()->data(root, KelQtTreeModel::DisplayStateRole).toInt(), 1);

  // One level deeper, through the widget's own expand.
  const QModelIndex b = Row(1, root);
  _view->expand(b);
  QCOMPARE(Texts(b), QStringList({"b1", "b2"}));
  QVERIFY(_view->isExpanded(b));
  // The key press and the direct call each count as one expand event in the engine.
  QCOMPARE(Statistics().expand, expandsBefore + 2);
}

void QtTreeViewTest::collapsingThroughTheWidgetRemovesTheRows() {
  Show({"a", "b"}, 2);
  const QModelIndex root = Row(0);
  QVERIFY(_view->isExpanded(root));
  // Only the root counts: a and b are visible but have not been expanded themselves.
  QCOMPARE(_controller->GetNbExpandedNodes(), 1);
  QSignalSpy removed(_view->model(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(_view->model(), &QAbstractItemModel::modelReset);
  _view->collapse(root);
  // Both children leave as one range with a single signal, unlike insertion, which signals row by
  // row.
  QCOMPARE(removed.count(), 1);
  QCOMPARE(reset.count(), 0);
  QCOMPARE(_view->model()->rowCount(root), 0);
  QVERIFY(_view->model()->hasChildren(root));  // the activator stays: the node had children
  QVERIFY(!_view->isExpanded(root));
  QCOMPARE(_controller->GetNbExpandedNodes(), 0);
  // Activation (double click, Enter) is the action event, which expands again.
  emit _view->activated(root);
  QCOMPARE(Texts(root), QStringList({"a", "b"}));
  QVERIFY(_view->isExpanded(root));
}

// No user action here: the depth alone makes the engine expand nodes, and the widget has to show
// them open.
void QtTreeViewTest::nodesTheEngineExpandsShowExpanded() {
  _root = KitModelObject::New({"Root"});
  auto middle = KitModelObject::New({"middle"});
  auto leaf = KitModelObject::New({"leaf"});
  middle->AddChild(leaf.get());
  _root->AddChild(middle.get());
  _children = {middle, leaf};
  // Three levels are root, middle and leaf, so the engine expands the first two by itself.
  _controller->SetDepth(3);
  _container->AddRoot(_root);
  _application->EndTransaction();
  const QModelIndex root = Row(0);
  const QModelIndex m = Row(0, root);
  QVERIFY(_view->isExpanded(root));
  QVERIFY(_view->isExpanded(m));
  QCOMPARE(Texts(m), QStringList({"leaf"}));
  // Expanded and found empty: no activator, no arrow.
  QVERIFY(!_view->model()->hasChildren(Row(0, m)));
}

void QtTreeViewTest::oneChangeAndOneEndOfTransactionUpdateOnlyThatRow() {
  Show({"a", "b", "c"}, 2);
  const QModelIndex root = Row(0);
  QSignalSpy changed(_view->model(), &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(_view->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(_view->model(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy moved(_view->model(), &QAbstractItemModel::rowsMoved);
  QSignalSpy reset(_view->model(), &QAbstractItemModel::modelReset);
  _children[1]->SetIdentifiers({"b", "renamed"});
  // The object is queued here, and EndTransaction turns the queue into row updates. The second
  // half queues an unchanged object and expects the signal count to stay at 1.
  _controller->PutInUpdateList(_children[1]);
  _application->EndTransaction();
  QCOMPARE(changed.count(), 1);
  const QModelIndex b = Row(1, root);
  // Arguments 0 and 1 of dataChanged are the first and last index of the changed range; both being
  // b means that no neighbour was refreshed.
  QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), b);
  QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), b);
  QVERIFY(changed.at(0).at(2).value<QVector<int>>().contains(Qt::DisplayRole));
  QCOMPARE(Text(b), QString("b renamed"));
  // Counts cannot be negative, so a sum of zero proves each of the four to be zero.
  QCOMPARE(inserted.count() + removed.count() + moved.count() + reset.count(), 0);
  // An end of transaction with nothing changed signals nothing.
  _controller->PutInUpdateList(_children[0]);
  _application->EndTransaction();
  QCOMPARE(changed.count(), 1);
}

void QtTreeViewTest::reorderMovesRowsWithoutReset_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("moves");
  // The rows on a longest run already in order stay; each other row moves once.
  QTest::newRow("first to last") << "abcde"
                                 << "bcdea" << 1;
  QTest::newRow("last to first") << "abcde"
                                 << "eabcd" << 1;
  // A reversal has no two rows in order, so one row stays and 5 - 1 = 4 move.
  QTest::newRow("reversed") << "abcde"
                            << "edcba" << 4;
  // One longest run in order is a, c, e, so 5 - 3 = 2 rows move.
  QTest::newRow("pairs swapped") << "abcde"
                                 << "badce" << 2;
  // The rows b, c, e, f keep their order, so only d and a move: 6 - 4 = 2.
  QTest::newRow("two apart") << "abcdef"
                             << "dbcaef" << 2;
}

// Reorders the children of an expanded root and checks the number of moves. It also checks that
// selection and expansion travel with their rows, which a model reset, or removing and inserting
// rows, would not preserve.
void QtTreeViewTest::reorderMovesRowsWithoutReset() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(int, moves);
  std::vector<std::string> names;
  for (QChar name : before) names.push_back(QString(name).toStdString());
  Show(names, 2);
  const QModelIndex root = Row(0);
  // The user selects "c" and expands "d", which has a child.
  auto d1 = KitModelObject::New({"d1"});
  // The child is added before d is first expanded, so the expand two lines below finds it without
  // an update.
  _children[3]->AddChild(d1.get());
  _view->selectionModel()->select(Row(2, root), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  _view->expand(Row(3, root));
  QCOMPARE(Texts(Row(3, root)), QStringList({"d1"}));

  QSignalSpy moved(_view->model(), &QAbstractItemModel::rowsMoved);
  QSignalSpy reset(_view->model(), &QAbstractItemModel::modelReset);
  QSignalSpy inserted(_view->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(_view->model(), &QAbstractItemModel::rowsRemoved);
  std::vector<KelBaseUnknown*> order;
  // The place of a letter in "before" is also its index in _children. For "bcdea" this gives the
  // children 1, 2, 3, 4, 0.
  for (QChar name : after) order.push_back(_children[static_cast<std::size_t>(before.indexOf(name))].get());
  _root->SetChildren(order);
  _controller->PutInUpdateList(_root);
  _application->EndTransaction();

  QStringList wanted;
  for (QChar name : after) wanted << QString(name);
  QCOMPARE(Texts(root), wanted);
  QCOMPARE(reset.count(), 0);
  QCOMPARE(moved.count(), moves);
  QCOMPARE(inserted.count() + removed.count(), 0);
  // The rows are looked up again by their new place, as the earlier indexes were taken for the old
  // order.
  const QModelIndex c = Row(after.indexOf('c'), root);
  const QModelIndex d = Row(after.indexOf('d'), root);
  QCOMPARE(_view->selectionModel()->selectedRows(), QModelIndexList({c}));
  QVERIFY(_view->isExpanded(d));
  QCOMPARE(Texts(d), QStringList({"d1"}));
}

void QtTreeViewTest::removedAndAddedChildrenAreRowSignals() {
  Show({"a", "b", "c"}, 2);
  const QModelIndex root = Row(0);
  // The selected row c starts at 2 and must end at 1, once a has left from above it.
  _view->selectionModel()->select(Row(2, root), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QSignalSpy removed(_view->model(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(_view->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy reset(_view->model(), &QAbstractItemModel::modelReset);
  const int deletesBefore = Statistics().deleteLoop;
  QVERIFY(_root->RemoveChild(_children[0].get()));
  auto d = KitModelObject::New({"d"});
  _root->AddChild(d.get());
  _controller->PutInUpdateList(_root);
  _application->EndTransaction();
  QCOMPARE(Texts(root), QStringList({"b", "c", "d"}));
  QCOMPARE(removed.count(), 1);
  // Argument 1 of rowsRemoved and rowsInserted is the first row concerned; a was row 0.
  QCOMPARE(removed.at(0).at(1).toInt(), 0);
  QCOMPARE(inserted.count(), 1);
  // Row 2 shows that the removal comes first: with a gone, b and c are rows 0 and 1, and d goes
  // after them. Inserted before the removal, d would have been row 3.
  QCOMPARE(inserted.at(0).at(1).toInt(), 2);
  QCOMPARE(reset.count(), 0);
  // The removed node and its link told the controller they left.
  QCOMPARE(Statistics().deleteLoop, deletesBefore + 2);
  QCOMPARE(_view->selectionModel()->selectedRows(), QModelIndexList({Row(1, root)}));
  QCOMPARE(Text(_view->selectionModel()->selectedRows().at(0)), QString("c"));
}

void QtTreeViewTest::selectingInTheWidgetReachesTheEngine() {
  Show({"a", "b", "c"}, 2);
  const QModelIndex root = Row(0);
  const QModelIndex a = Row(0, root);
  const QModelIndex c = Row(2, root);
  KelQtTreeModel* model = _view->Model();
  const int selectsBefore = Statistics().select;
  const int extSelectsBefore = Statistics().extSelect;
  // A click selects the row alone; the engine answers with the node's Select(2).
  QTest::mouseClick(_view->viewport(), Qt::LeftButton, Qt::NoModifier, _view->visualRect(a).center());
  QCOMPARE(Statistics().select, selectsBefore + 1);
  QVERIFY(model->NodeAt(a)->IsSelected());
  // A Ctrl click adds a row: the extended select event, Select(1).
  QTest::mouseClick(_view->viewport(), Qt::LeftButton, Qt::ControlModifier, _view->visualRect(c).center());
  QCOMPARE(Statistics().extSelect, extSelectsBefore + 1);
  // The extended select leaves the earlier node selected, so engine and widget both hold two
  // selected nodes.
  QVERIFY(model->NodeAt(a)->IsSelected());
  QVERIFY(model->NodeAt(c)->IsSelected());
  QCOMPARE(_view->selectionModel()->selectedRows().size(), 2);
  // The engine selects a node alone: the widget follows, and no event goes back.
  KelIGraphNode_var(model->NodeAt(Row(1, root)))->Select(2);
  QCOMPARE(_view->selectionModel()->selectedRows(), QModelIndexList({Row(1, root)}));
  QVERIFY(!model->NodeAt(a)->IsSelected());
  // If the widget sent its own update back as a user selection, these counters would rise and the
  // two sides could keep answering each other.
  QCOMPARE(Statistics().select, selectsBefore + 1);
  QCOMPARE(Statistics().extSelect, extSelectsBefore + 1);
}

void QtTreeViewTest::expansionIsRememberedAcrossARebuild() {
  // Depth 1 alone would bring the root back collapsed, so nodes found open after the rebuild owe
  // it to the remembered expansion.
  Show({"a", "b"}, 1);
  _children[1]->SetChildren({KitModelObject::New({"b1"}).get()});
  _view->expand(Row(0));
  _view->expand(Row(1, Row(0)));
  QCOMPARE(_controller->GetNbExpandedNodes(), 2);
  // The tree is rebuilt: its root goes and comes back.
  QSignalSpy reset(_view->model(), &QAbstractItemModel::modelReset);
  _container->RemoveAllRoots();
  _application->EndTransaction();
  // The model is empty in between, so the expansion cannot have survived in the widget's rows.
  QCOMPARE(_view->model()->rowCount(), 0);
  // The same model object returns, and _children still holds b, so the engine meets the objects
  // that it had seen expanded.
  _container->AddRoot(_root);
  _application->EndTransaction();
  const QModelIndex root = Row(0);
  QVERIFY(_view->isExpanded(root));
  QVERIFY(_view->isExpanded(Row(1, root)));
  QCOMPARE(Texts(Row(1, root)), QStringList({"b1"}));
  QCOMPARE(reset.count(), 0);
}

void QtTreeViewTest::aModelThatThrowsWhileTheUserExpandsIsReported() {
  KelBindSelf<BrokenModel, KelINavigateObject>();
  auto model = KelMake<BrokenModel>();
  _container->AddRoot(KelBaseUnknown_var(model.get()));
  _application->EndTransaction();
  // The object breaks only after its row is in place, so the failure falls within the user's
  // expand and not within the building of the tree.
  model->Break();
  // Qt lets no exception through its event loop: the view reports it, and shows what the engine did.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the answer to the user's expand failed: the disk is gone"));
  const QModelIndex root = Row(0);
  // The warning announced above has to appear during this call: Qt Test fails a test whose ignored
  // message never arrives.
  _view->expand(root);
  QCOMPARE(_view->model()->rowCount(root), 0);
  QVERIFY(!_view->Model()->NodeAt(root)->IsExpanded());
  // The widget must not keep the node open by itself: the engine's node stayed collapsed, so the
  // view returns to that state.
  QVERIFY(!_view->isExpanded(root));
}

void QtTreeViewTest::theViewMayGoBeforeTheTree() {
  Show({"a", "b"}, 2);
  const int deletesBefore = Statistics().deleteLoop;
  _tester.reset();
  // The controller and the model objects outlive the view here. Cleanup resets both pointers
  // again, which does nothing on an empty unique_ptr.
  _view.reset();
  // The root, two links and two nodes told the controller they left; it forgot them all.
  QCOMPARE(Statistics().deleteLoop, deletesBefore + 5);
  QCOMPARE(_controller->GetInstancesList()->Size(), 0);
}

void QtTreeViewTest::aHiddenNodeIsAHiddenRow() {
  Show({"a", "b"}, 2);
  const QModelIndex root = Row(0);
  KelIGraphNode_var b(_view->Model()->NodeAt(Row(1, root)));
  QSignalSpy removed(_view->model(), &QAbstractItemModel::rowsRemoved);
  b->SetHidden(1);
  // Hiding is a state of the view. The row keeps its number in the model, so the index of the root
  // and the rows 0 and 1 stay valid throughout.
  QVERIFY(_view->isRowHidden(1, root));
  QVERIFY(!_view->isRowHidden(0, root));
  b->SetHidden(0);
  QVERIFY(!_view->isRowHidden(1, root));
  QCOMPARE(removed.count(), 0);  // the row stays in the model
}

void QtTreeViewTest::iconAndShortHelpAreOneRowsData() {
  Show({"a", "b"}, 2);
  const QModelIndex a = Row(0, Row(0));
  // What an application's UpdateElem hook gives a node (the engine passes no icon of its own).
  KelIGraphNode_var node(_view->Model()->NodeAt(a));
  QSignalSpy changed(_view->model(), &QAbstractItemModel::dataChanged);
  node->SetIcon("folder");
  node->SetIcon("folder");  // unchanged: no signal
  node->SetShortHelp(KelUnicodeString("a letter"));
  // Three setter calls make two signals, because setting the same icon again changes nothing.
  QCOMPARE(changed.count(), 2);
  QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), a);
  // Each signal names just the role that changed, so a view need not refresh the text for a new
  // icon.
  QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>({Qt::DecorationRole}));
  QCOMPARE(changed.at(1).at(2).value<QVector<int>>(), QVector<int>({Qt::ToolTipRole}));
  QCOMPARE(a.data(KelQtTreeModel::IconNameRole).toString(), QString("folder"));
  QCOMPARE(a.data(Qt::ToolTipRole).toString(), QString("a letter"));
}

// The column "first" counts from 1, so 0 is out of range and reads nothing. A run beyond the last
// child is cut: first 2 and count 10 over three children give b and c.
void QtTreeViewTest::childNodesAreReadInRunsOfRows_data() {
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("count");
  QTest::addColumn<QStringList>("read");
  QTest::newRow("all") << 1 << 3 << QStringList({"a", "b", "c"});
  QTest::newRow("in the middle") << 2 << 1 << QStringList({"b"});
  QTest::newRow("clipped at the end") << 2 << 10 << QStringList({"b", "c"});
  QTest::newRow("past the end") << 4 << 1 << QStringList();
  QTest::newRow("first zero") << 0 << 3 << QStringList();
  QTest::newRow("count zero") << 1 << 0 << QStringList();
}

void QtTreeViewTest::childNodesAreReadInRunsOfRows() {
  QFETCH(int, first);
  QFETCH(int, count);
  QFETCH(QStringList, read);
  Show({"a", "b", "c"}, 2);
  KelQtTreeGraphNode* root = _view->Model()->NodeAt(Row(0));
  // No count is taken: the leak check at the end of the test holds it to that.
  std::vector<KelBaseUnknown*> nodes(5, nullptr);
  const int written = root->GetChildNodes(first, count, nodes.data());
  // The returned number is the only mark of where the valid entries end, so the loops below rely
  // on it and not on the requested count.
  QCOMPARE(written, static_cast<int>(read.size()));
  QStringList texts;
  for (int k = 0; k < written; ++k) {
    KelIGraphNode_var child(nodes[static_cast<std::size_t>(k)]);
    QVERIFY(child);
    texts << QString::fromStdString(child->GetText()[1].Str());
  }
  QCOMPARE(texts, read);
  for (std::size_t k = static_cast<std::size_t>(written); k < nodes.size(); ++k) QVERIFY(!nodes[k]);
}

// Supplies main, which creates the Qt application and runs the test slots. The moc output is
// included after it because a Q_OBJECT class defined in a .cpp file needs its generated code in
// the same translation unit.
QTEST_MAIN(QtTreeViewTest)
#include "test_qt_tree_view.moc"
