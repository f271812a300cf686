#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QRectF>

/// A label for plain text that is never cut: in its own font when the text fits, otherwise
/// wrapped at word boundaries and stepped down in size, and a word longer than a line is
/// broken inside it. UI thread only.
class FittingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FittingLabel(QWidget *parent = nullptr);

    /// The smallest pixel size before words are broken inside, and the smallest at all.
    static constexpr int kReadablePx = 12;
    static constexpr int kSmallestPx = 6;

    /// How the text is drawn in the label's contents: the font and each line's box.
    struct Fit
    {
        QFont font;
        bool breaksWords = false;
        QList<QRectF> lines; ///< each line's natural box, the block's top left at 0,0
    };
    /// The fit of text in an area for a font at full size. Pure.
    static Fit fitText(const QString &text, const QFont &full, const QSize &area);
    /// The fit of the current text in the current contents.
    Fit currentFit() const;

    /// Any width will do: the text fits itself into what the layout gives.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
