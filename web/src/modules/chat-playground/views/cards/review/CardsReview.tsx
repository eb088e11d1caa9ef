import { CardsGallery } from './CardsGallery';
import { LivePane } from './LivePane';
import './cardsReview.css';

// The chat cards on the review page, built only for tests and design review; never shipped.
// With ?session=<uuid> it follows that loopback session live instead of showing the gallery.

export function CardsReview() {
  const session = new URLSearchParams(window.location.search).get('session')?.trim();
  return (
    <section className="cards-review" data-testid="review-cards">
      {session ? <LivePane sessionUuid={session} /> : <CardsGallery />}
    </section>
  );
}
