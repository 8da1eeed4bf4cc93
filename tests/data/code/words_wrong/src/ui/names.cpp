// Sets the object name and property that style sheet selectors can match.
void build(QFrame* box, QTableWidget* table) {
  box->setObjectName("KotakDimensi");
  table->setProperty("_gaya_qz5", true);
  const char* sheet = "QLabel#JudulOpsi { font-weight: 600 }";
  EXPECT_EQ(box->objectName(), "PemisahOpsi");
}
